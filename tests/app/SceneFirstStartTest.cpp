// The page's start (the loading scene built first, the rest of the start-up at the start of the
// first frame) against the program's ordinary start: the same session in every way the game
// shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/GameState.h"
#include "common/Analytics.h"
#include "common/ads/SimulatedAdView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

namespace {

class SceneFirstStartTest : public EngineFixture {
 protected:
  struct Seen {
    bool leftoverBeforeFirstFrame = false;
    bool adsBeforeFirstFrame = false;
    std::string sceneBeforeFirstFrame;
    std::string stateBeforeFirstFrame;
    std::vector<std::string> log;
    std::vector<std::string> states;  // once a second
    bool analyticsAfterFirstFrame = false;
    bool leftoverAtEnd = false;
  };

  // 25 seconds of a session (past the promotion's first showing) started by `start`, from a data
  // folder holding a temporary file that a save killed half way left behind, with the simulated ad
  // networks.
  Seen Run(void (*start)(const AppOptions&)) {
    FreshSession();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::filesystem::path leftover = dataDir / "prefs.tmp";
    std::ofstream(leftover) << "half a save";
    Seen seen;
    engine::Log::Capture capture;
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = 21;
    options.ads = "simulated";
    start(options);
    seen.leftoverBeforeFirstFrame = std::filesystem::exists(leftover);
    seen.adsBeforeFirstFrame = engine::FindObjectOfType<SimulatedAdView>() != nullptr;
    seen.sceneBeforeFirstFrame = engine::SceneManager::ActiveSceneName();
    // Whatever drives the page may ask for the state at any time, this one too.
    seen.stateBeforeFirstFrame = GameStateJson();
    // The first frame with no time run, as the page runs it.
    engine::Engine::RunFrame(0);
    seen.analyticsAfterFirstFrame = Analytics::Service() != nullptr;
    for (int frame = 1; frame <= 1500; ++frame) {
      Step();
      if (frame % 60 == 0) seen.states.push_back(GameStateJson());
    }
    for (const engine::Log::Line& line : capture.Lines()) {
      seen.log.push_back((line.level == engine::Log::Level::Error ? "error: " : "info: ") +
                         line.text);
    }
    seen.leftoverAtEnd = std::filesystem::exists(leftover);
    return seen;
  }
};

TEST_F(SceneFirstStartTest, LeavesTheRestOfTheStartUpToTheFirstFrameAndPlaysTheSameSession) {
  const Seen ordinary = Run(StartSession);
  const Seen sceneFirst = Run(StartSessionSceneFirst);

  // Before its first frame the page has its loading scene and nothing of the rest.
  EXPECT_EQ(sceneFirst.sceneBeforeFirstFrame, "Loading");
  EXPECT_TRUE(sceneFirst.leftoverBeforeFirstFrame);
  EXPECT_FALSE(sceneFirst.adsBeforeFirstFrame);
  // A look at the state then sets nothing up in their place.
  EXPECT_NE(sceneFirst.stateBeforeFirstFrame.find("\"ads\":{\"mode\":null}"), std::string::npos)
      << sceneFirst.stateBeforeFirstFrame;
  EXPECT_FALSE(ordinary.leftoverBeforeFirstFrame);
  EXPECT_TRUE(ordinary.adsBeforeFirstFrame);

  // From the first frame on, the same: the leftover removed, the analytics file in use, the
  // same lines logged in the same order (the ad networks' start among them) and the same game,
  // which has left the loading scene by the end.
  EXPECT_FALSE(sceneFirst.leftoverAtEnd);
  EXPECT_FALSE(ordinary.leftoverAtEnd);
  EXPECT_TRUE(sceneFirst.analyticsAfterFirstFrame);
  EXPECT_TRUE(ordinary.analyticsAfterFirstFrame);
  EXPECT_EQ(sceneFirst.log, ordinary.log);
  EXPECT_NE(std::find(ordinary.log.begin(), ordinary.log.end(), "error: Init Ads"),
            ordinary.log.end());
  ASSERT_EQ(sceneFirst.states.size(), ordinary.states.size());
  for (std::size_t i = 0; i < ordinary.states.size(); ++i) {
    ASSERT_EQ(sceneFirst.states[i], ordinary.states[i]) << "the state after " << i + 1 << " s";
  }
  ASSERT_FALSE(ordinary.states.empty());
  EXPECT_EQ(ordinary.states.back().find("\"scene\":\"Loading\""), std::string::npos)
      << ordinary.states.back();
}

}  // namespace
