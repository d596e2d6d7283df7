// The loading scene: the start-up, the bar that follows the background load of the game scene,
// and the switch once the load, the delay and the bar are all done.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Context.h"
#include "common/DataManager.h"
#include "common/LoadingSceneManager.h"
#include "common/MainMenuController.h"
#include "common/StartGameController.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/AdsManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "scenes/Scenes.h"
#include "support/EngineFixture.h"

namespace {

class LoadingTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AdPlatform::Install(StandInAdNetworks(AdsMode::Scripted));
    RegisterScenes();
    // A scene whose one build step runs in the load's first frame.
    engine::SceneManager::RegisterScene("Quick", [] { MakeCamera(); });
  }
  static void MakeCamera() {
    engine::GameObject* o = engine::GameObject::Create("Main Camera");
    o->SetPosition({0.0f, 0.0f, -10.0f});
    o->AddComponent<engine::Camera>();
  }
  static LoadingSceneManager* Loader() { return engine::FindObjectOfType<LoadingSceneManager>(); }
  // Opens the loading scene, lets its behaviours start, and applies the scene's own values.
  LoadingSceneManager* OpenLoading(const char* target, float speed, float delay) {
    LoadingSceneManager::sceneToLoad = target;
    engine::SceneManager::LoadScene(LOADING_SCENE);
    LoadingSceneManager* loader = Loader();
    loader->speedLoad = speed;
    loader->DelayAfterLoad = delay;
    return loader;
  }
  // Frames until the loading scene is gone (or `limit` seconds); the time it took.
  float SecondsUntilSwitch(float limit) {
    const float start = engine::Time::unscaledTime();
    while (engine::SceneManager::ActiveSceneName() == LOADING_SCENE &&
           engine::Time::unscaledTime() - start < limit) {
      Step();
    }
    return engine::Time::unscaledTime() - start;
  }
};

}  // namespace

// A load done in its first frame still shows the bar filling from 0; the switch waits for the
// delay after the load and for a bar at 95 percent, whichever comes last.
TEST_F(LoadingTest, TheSwitchWaitsForTheDelayAndABarAtNinetyFivePercent) {
  struct Case {
    float speed, delay;
    float expected;  // seconds: the later of the delay and the bar's ln(20) / speed
  };
  const Case cases[] = {
      {2.0f, 1.0f, std::log(20.0f) / 2.0f},
      {2.0f, 3.0f, 3.0f},
      {10.0f, 1.0f, 1.0f},
      {1.0f, 0.5f, std::log(20.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", delay " + std::to_string(c.delay));
    FreshSession();
    SetUp();
    DataManager::SetNumberPlay(1);  // not the first launch, which would set the speed to 2
    LoadingSceneManager* loader = OpenLoading("Quick", c.speed, c.delay);
    Step();  // the start: the load begins, the bar at 0
    EXPECT_EQ(loader->Fill(), 0.0f);
    Step(2);  // the one step is built at the end of the first frame, seen in the second
    EXPECT_GT(loader->Fill(), 0.0f);
    EXPECT_LT(loader->Fill(), 0.2f) << "the bar fills, it does not jump";
    const float took = SecondsUntilSwitch(10.0f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Quick");
    EXPECT_NEAR(took, c.expected, 0.1f);
  }
}

// The fill approaches its target and a frame longer than 1 / speedLoad lands on it exactly.
TEST_F(LoadingTest, AFrameOfAnyLengthNeverTakesTheBarBeyondItsTarget) {
  LoadingSceneManager* loader = OpenLoading("Nowhere", 2.0f, 1.0f);  // a load that never ends
  Step();
  for (const float seconds : {0.1f, 0.4f, 2.0f, 30.0f}) {
    SCOPED_TRACE(seconds);
    loader->progress = 0.6f;
    loader->progressBar->fillAmount = 0.2f;
    engine::Engine::RunFrame(static_cast<std::int64_t>(seconds * 1e6f));
    const float expected = 0.2f + 0.4f * std::min(1.0f, seconds * 2.0f);
    EXPECT_NEAR(loader->Fill(), expected, 1e-5f);
    EXPECT_LE(loader->Fill(), 0.6f);
  }
}

TEST_F(LoadingTest, AnUnknownSceneLoadsNothingAndTheLoadingSceneStays) {
  engine::Log::Capture log;
  OpenLoading("Nowhere", 2.0f, 1.0f);
  RunSeconds(3.0f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), LOADING_SCENE);
  EXPECT_EQ(Loader()->progress, 0.0f);
  EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));

  // The menu's direct load of a scene this build lacks is logged and changes nothing.
  log.Clear();
  engine::FindObjectOfType<MainMenuController>()->LoadDroplaGame();
  Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), LOADING_SCENE);
  EXPECT_TRUE(log.Contains("Scene 'DroplaGame' couldn't be loaded"));
}

// The real game scene is built over several frames: its progress rises in steps and reaches
// 0.9 while its activation is held; the pacing clock of the ads is set as the game opens.
TEST_F(LoadingTest, TheGameSceneLoadsInStepsAndTheAdPacingCountsFromItsOpening) {
  engine::SceneManager::LoadScene(LOADING_SCENE);
  Step();
  LoadingSceneManager* loader = Loader();
  ASSERT_NE(loader->asyncOperation, nullptr);
  std::vector<float> seen;
  while (loader->asyncOperation->progress() < 0.9f) {
    seen.push_back(loader->asyncOperation->progress());
    Step();
  }
  EXPECT_GE(seen.size(), 4u) << "the build is spread over frames";
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  Step(5);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), LOADING_SCENE) << "held until the delay";
  EXPECT_FALSE(loader->asyncOperation->allowSceneActivation);

  SecondsUntilSwitch(5.0f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), GAME_SCENE);
  EXPECT_NEAR(AdsManager::Instance()->lastTimeAds, engine::Time::time(), 0.05f);
}

// On the first launch the bar runs at speed 2 whatever the scene set; later launches keep the
// scene's value. A second loading scene in one process does not count a launch again.
TEST_F(LoadingTest, TheFirstLaunchTunesTheBarAndTheStartUpRunsOncePerProcess) {
  struct Case {
    int launchesBefore;
    float sceneSpeed;
    float expected;
  };
  for (const Case& c : {Case{0, 5.0f, 2.0f}, Case{1, 5.0f, 5.0f}, Case{7, 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.launchesBefore);
    FreshSession();
    SetUp();
    DataManager::SetNumberPlay(c.launchesBefore);
    LoadingSceneManager::sceneToLoad = "Quick";
    engine::SceneManager::LoadScene(LOADING_SCENE);
    Loader()->speedLoad = c.sceneSpeed;
    Step();
    EXPECT_TRUE(Context::isInit);
    EXPECT_EQ(DataManager::NumberPlay(), c.launchesBefore + 1);
    EXPECT_EQ(Loader()->speedLoad, c.expected);
  }

  // The same process opens the loading scene again: no second start-up.
  engine::SceneManager::LoadScene(LOADING_SCENE);
  Step();
  EXPECT_EQ(DataManager::NumberPlay(), 8);
}
