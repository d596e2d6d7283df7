/*
 * Tests how scenes replace each other: at once, in the background over several frames, and from
 * within a running frame. A scene is a name with one or more builder steps; LoadScene runs them in
 * one go, while LoadSceneAsync runs one per frame and holds the result at 0.9 until
 * allowSceneActivation lets it in. Held objects have run no hooks and can't be found, while the
 * current scene plays on. Builders and hooks write to global lists, from which the tests read what
 * ran and in which order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Expect.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// SetUp clears this, since a global would otherwise carry one test's names into the next.
std::vector<std::string> gBuilt;

class Marker : public Behaviour {};

class SceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gBuilt.clear();
    for (const char* name : {"A", "B"}) {
      // The capture by value copies a pointer to a string literal, which stays valid when the
      // builder runs long after this loop.
      SceneManager::RegisterScene(name, [name] {
        gBuilt.emplace_back(name);
        GameObject::Create(std::string("in ") + name)->AddComponent<Marker>();
      });
    }
  }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivors) {
  SceneManager::LoadScene("A");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  GameObject* survivor = GameObject::Create("survivor");
  DontDestroyOnLoad(survivor);
  // A Ref turns false once its object is destroyed, where a raw pointer would be left dangling.
  Ref<GameObject> fromA(FindObjectOfType<Marker>()->gameObject());
  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_FALSE(fromA) << "the old scene's objects are gone";
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name(), "in B");
  EXPECT_TRUE(Ref<GameObject>(survivor));
}

TEST_F(SceneTest, BackgroundLoadOfOneBuilderHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadScene("A");
  auto load = SceneManager::LoadSceneAsync("B");
  // Set before the first Step, so that no frame runs in which the finished load is free to
  // activate.
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  Step();
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "one builder is one step";
  EXPECT_EQ(gBuilt, (std::vector<std::string>{"A", "B"}));
  Step(20);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "held";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name(), "in A")
      << "what B built is not in the scene yet";

  load->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name(), "in B");
}

namespace {
// Records its hooks, so that a test sees when the objects of a stepped scene come to life.
std::vector<std::string> gHooks;
class Probe : public Behaviour {
 public:
  ENGINE_CLONEABLE(Probe)
  void Awake() override { gHooks.push_back("Awake " + gameObject()->name()); }
  void OnEnable() override { gHooks.push_back("OnEnable " + gameObject()->name()); }
  void Start() override { gHooks.push_back("Start " + gameObject()->name()); }
};
}  // namespace

TEST_F(SceneTest, SteppedSceneBuildsOneStepPerFrameAndComesToLifeOnlyWhenActivated) {
  gHooks.clear();
  // Three steps; the third sets up what the first made, as a builder that spreads its work does.
  auto board = std::make_shared<GameObject*>(nullptr);
  // The steps run in later frames and again in the second load, so the two that need the board
  // share its pointer through a shared_ptr copied into each.
  SceneManager::RegisterSceneSteps("Stepped",
                                   {[board] {
                                      *board = GameObject::Create("board");
                                      (*board)->AddComponent<Probe>();
                                    },
                                    [] { GameObject::Create("hand")->AddComponent<Probe>(); },
                                    [board] {
                                      GameObject* cell = GameObject::Create("cell");
                                      cell->AddComponent<Probe>();
                                      // The cell is created after the hand but wakes before it,
                                      // straight after the board it is put under: the hooks below
                                      // expect board, cell, hand.
                                      cell->SetParent(*board);
                                      (*board)->SetActive(false);
                                    }});
  SceneManager::LoadScene("A");
  Ref<GameObject> fromA(FindObjectOfType<Marker>()->gameObject());
  auto load = SceneManager::LoadSceneAsync("Stepped");
  load->allowSceneActivation = false;

  // Building makes up 0.9 of the progress, so three steps give 0.3, 0.6 and 0.9; the last two
  // frames are held and add nothing.
  const std::vector<float> expected = {0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
  for (float progress : expected) {
    Step();
    EXPECT_NEAR(load->progress(), progress, 1e-6f);
    EXPECT_TRUE(gHooks.empty()) << "nothing runs while the scene is held";
    EXPECT_TRUE(fromA) << "the current scene plays on";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  }
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);

  load->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Stepped");
  EXPECT_FALSE(fromA);
  // Every Awake first, in creation order, then every OnEnable where live (the board was
  // switched off by the last step, so it and its cell stay off).
  EXPECT_EQ(gHooks,
            (std::vector<std::string>{"Awake board", "Awake cell", "Awake hand", "OnEnable hand"}));
  // Start comes a frame after activation, and for the hand alone, since the board is off and the
  // cell lies under it.
  Step();
  EXPECT_EQ(gHooks.back(), "Start hand");
  ASSERT_NE(*board, nullptr);
  EXPECT_EQ((*board)->FindChild("cell")->parent(), *board);

  // Loaded at once, the same steps all run in one go.
  gHooks.clear();
  SceneManager::LoadScene("Stepped");
  EXPECT_EQ(gHooks,
            (std::vector<std::string>{"Awake board", "Awake cell", "Awake hand", "OnEnable hand"}));
}

TEST_F(SceneTest, ObjectsMadeDuringAHeldLoadDoNotWakeTheHeldScene) {
  // The current scene keeps building and copying while the next one waits.
  gHooks.clear();
  // Two steps, the second empty, so the three frames below build it all and leave it held.
  SceneManager::RegisterSceneSteps(
      "Next", {[] { GameObject::Create("next")->AddComponent<Probe>(); }, [] {}});
  SceneManager::LoadScene("A");
  auto load = SceneManager::LoadSceneAsync("Next");
  load->allowSceneActivation = false;
  Step(3);
  GameObject* templateObject = GameObject::CreateTemplate("effect");
  templateObject->AddComponent<Probe>();
  {
    // The block ends the scope before Instantiate, so the object made in it is awake ahead of the
    // copy. The template itself adds no hooks.
    BuildScope scope;
    GameObject::Create("made in A")->AddComponent<Probe>();
  }
  Instantiate(*templateObject);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Awake made in A", "OnEnable made in A",
                                              "Awake effect", "OnEnable effect"}));
  gHooks.clear();
  load->allowSceneActivation = true;
  Step();  // the objects of A start in this frame; at its end, the next scene wakes
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Start made in A", "Start effect", "Awake next",
                                              "OnEnable next"}));
}

TEST_F(SceneTest, UnknownSceneInTheBackgroundIsLoggedAndChangesNothing) {
  SceneManager::LoadScene("A");
  Log::Capture capture;
  auto load = SceneManager::LoadSceneAsync("LoadDroplaGame");
  ASSERT_NE(load, nullptr);
  EXPECT_TRUE(capture.Contains("Scene 'LoadDroplaGame' couldn't be loaded"));
  Step(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name(), "in A");
  // One line after five frames: the failure is reported by the call, not again in every frame.
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SceneTest, AnEmptyBuildStepIsAWiringFault) {
  const bool stops = Expect::StopsOnFault();
  if (stops) {
    // The threadsafe style runs the death test in a process that executes the test binary anew, so
    // the fault ends only that process and its registration doesn't carry over here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SceneManager::RegisterSceneSteps("Broken", {[] {}, {}}),
                 "Scene 'Broken' has no builder in step 2");
  }
  // A release build leaves the step out and builds the rest.
  Expect::SetStopOnFault(false);
  Log::Capture capture;
  SceneManager::RegisterSceneSteps("Broken", {{}, [] { GameObject::Create("built"); }});
  // Put back right after the call, so that later tests get the setting this one found.
  Expect::SetStopOnFault(stops);
  EXPECT_TRUE(capture.Contains("Scene 'Broken' has no builder in step 1; it is skipped."));
  SceneManager::LoadScene("Broken");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Broken");
}

TEST_F(SceneTest, AResetDropsAHeldLoad) {
  SceneManager::LoadScene("A");
  auto load = SceneManager::LoadSceneAsync("B");
  load->allowSceneActivation = false;
  Step();
  Engine::Reset();
  // B is registered anew so that a load which survived the reset would have a builder to run; a
  // missing scene can't be what keeps isDone false.
  SceneManager::RegisterScene("B", [] { GameObject::Create("in B"); });
  load->allowSceneActivation = true;
  Step(3);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "");
}

TEST_F(SceneTest, LoadDuringAFrameHappensAtItsEnd) {
  struct Loader : Behaviour {
    void Update() override {
      SceneManager::LoadScene("B");
      sawName = SceneManager::ActiveSceneName();
    }
    std::string sawName;
  };
  SceneManager::LoadScene("A");
  GameObject* keep = GameObject::Create("loader");
  // The loader must survive the switch it asks for, because sawName is read from it afterwards.
  DontDestroyOnLoad(keep);
  auto* loader = keep->AddComponent<Loader>();
  Step();
  EXPECT_EQ(loader->sawName, "A") << "still the old scene within the frame";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndChangesNothing) {
  SceneManager::LoadScene("A");
  Log::Capture capture;
  SceneManager::LoadScene("Nowhere");
  EXPECT_TRUE(capture.Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}
