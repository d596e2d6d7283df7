// Whole sessions of the game through the script runner and the stable names: from the loading
// scene to the main menu, a game with its pause, items and continue, to the end panel and
// back, with the scripted ad networks answering as the script says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "support/ScriptSession.h"

namespace {

class ShellFlowTest : public ScriptSessionFixture {
 protected:
  int Run(const std::string& script, std::uint64_t seed = 7) { return RunScript(script, seed); }
  std::vector<nlohmann::json> States() const { return Lines<nlohmann::json>(); }
  // One row of the saved board text.
  static std::string Row(const nlohmann::json& state, int r) {
    std::istringstream rows(state["board"].get<std::string>());
    std::string row;
    for (int i = 0; i <= r; ++i) std::getline(rows, row, ';');
    return row;
  }
};

constexpr const char* kEmptyRow = "0:0:0:0:0:0:0:0:0";

// A saved game on a board with every cell filled and a hand that fits nowhere: its game over
// comes 1.7 s after Play restores it.
std::string FullBoardSave(const std::string& hand = "1:1|1:1|1\\n1") {
  std::string board;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      if (c > 0) board += ':';
      board += std::to_string(1 + (r + c) % 7);
    }
    if (r < 8) board += ';';
  }
  return "setpref BOARD text " + board + "\nsetpref BLOCK_SPAWN text " + hand + "\n" +
         "setpref SCORE int 120\nsetpref HSCORE int 120\n";
}

}  // namespace

TEST_F(ShellFlowTest, ASessionFromTheLoadingSceneToTheEndPanelAndHome) {
  const std::string script =
      "state\n"  // 0: the loading scene
      "wait 2\n"
      "state\n"  // 1: the main menu
      "ad a init\nframes 1\nad a rewarded loaded\n"
      "click ButtonPlay\nwait 0.5\n"
      "state\n"  // 2: a new game on the board
      "autoplay 2\n"
      "click ButtonPause\n"
      "state\n"  // 3: paused
      "click ButtonResume\n"
      "state\n"  // 4: playing again
      "click ButtonItem1\nclick ButtonYes\n"
      "ad a rewarded opened\nad a rewarded reward\nad a rewarded closed\nframes 2\n"
      "state\n"  // 5: item 1 spent
      "ad a rewarded loaded\n"
      "autoplay 2000\nwait 2\n"
      "state\n"  // 6: the continue offer
      "click ButtonContinue\n"
      "ad a rewarded opened\nad a rewarded reward\nad a rewarded closed\nwait 0.5\n"
      "state\n"  // 7: continued
      "ad a rewarded loaded\n"
      "autoplay 2000\nwait 2\n"
      "state\n"  // 8: the end panel, though a video is ready
      "click ButtonPlayAgain\nwait 0.5\n"
      "state\n"  // 9: a new game
      "click ButtonPause\nclick ButtonHome\n"
      "state\n";  // 10: the main menu
  ASSERT_EQ(Run(script), 0) << err.str();
  const auto s = States();
  ASSERT_EQ(s.size(), 11u);
  using J = nlohmann::json;

  EXPECT_EQ(s[0]["scene"], "Loading");
  EXPECT_EQ(s[0]["panels"], J::array());
  EXPECT_TRUE(s[0]["loading"].is_number());

  EXPECT_EQ(s[1]["scene"], "BrixaGame");
  EXPECT_EQ(s[1]["panels"], J({"PanelMainMenu"}));
  EXPECT_EQ(s[1]["loading"], nullptr);
  EXPECT_TRUE(s[1]["sound"].get<bool>());
  EXPECT_TRUE(s[1]["light"].get<bool>());

  EXPECT_EQ(s[2]["panels"], J({"PanelBoard", "PanelIngame"}));
  EXPECT_EQ(s[2]["score"], 0);
  EXPECT_EQ(s[2]["items"], J({1, 1}));

  EXPECT_EQ(s[3]["panel"], "PanelPause");
  EXPECT_GT(s[3]["score"].get<int>(), 0) << "two drops";
  EXPECT_EQ(s[4]["panel"], nullptr);

  EXPECT_EQ(s[5]["items"], J({0, 1}));
  EXPECT_EQ(s[5]["numberBlockDrop"], 0) << "item 1 deals a whole new hand";
  EXPECT_EQ(s[5]["score"], s[4]["score"]);

  EXPECT_EQ(s[6]["panel"], "PanelContinue");
  EXPECT_TRUE(s[6]["gameOver"].get<bool>());
  EXPECT_TRUE(s[6]["canContinue"].get<bool>());

  EXPECT_EQ(s[7]["panel"], nullptr);
  EXPECT_FALSE(s[7]["gameOver"].get<bool>());
  EXPECT_FALSE(s[7]["canContinue"].get<bool>());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Row(s[7], r), kEmptyRow) << "row " << r;
  EXPECT_EQ(s[7]["score"], s[6]["score"]) << "a continue gives no points";

  EXPECT_EQ(s[8]["panel"], "PanelEndGame");
  EXPECT_EQ(s[8]["ads"]["a"]["rewarded"]["ad"], "ready");
  EXPECT_TRUE(s[8]["canContinue"].get<bool>()) << "given back for the next game";

  EXPECT_EQ(s[9]["panel"], nullptr);
  EXPECT_EQ(s[9]["panels"], J({"PanelBoard", "PanelIngame"}));
  EXPECT_EQ(s[9]["score"], 0);
  EXPECT_EQ(s[9]["items"], J({1, 1}));
  EXPECT_EQ(s[9]["highScore"], s[8]["highScore"]);

  EXPECT_EQ(s[10]["panels"], J({"PanelMainMenu"}));
}

// The continue on a full board bought with a rewarded video: the top three rows empty, the
// right spent; the banner, hidden for the video, comes back with the next full-screen ad's
// end. Closed before the reward, the video buys nothing: the notice, and the end of the game.
TEST_F(ShellFlowTest, TheContinueOnAFullBoardPaysOnlyForAWatchedVideo) {
  const std::string start = FullBoardSave() +
                            "wait 2\n"
                            "setpref DelayFullBanner float 0\n"
                            "ad a init\nframes 1\n"
                            "ad a rewarded loaded\nad a interstitial loaded\n"
                            "wait 3\nad a banner loaded\n"  // the scene's banner, 3 s in
                            "click ButtonPlay\nwait 2\n"
                            "state\n"  // 0: the continue offer
                            "click ButtonContinue\n"
                            "ad a rewarded opened\n";
  ASSERT_EQ(Run(start + "ad a rewarded reward\nad a rewarded closed\nwait 0.5\n"
                        "state\n"  // 1: continued
                        "autoplay 2000\nwait 2\n"
                        "state\n"  // 2: the end panel, its interstitial shown
                        "ad a interstitial opened\nad a interstitial closed\nframes 2\n"
                        "state\n"),  // 3: the banner back
            0)
      << err.str();
  auto s = States();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0]["panel"], "PanelContinue");
  EXPECT_EQ(s[0]["ads"]["banner"], "shown");
  EXPECT_EQ(Row(s[0], 0), "1:2:3:4:5:6:7:1:2");

  EXPECT_EQ(s[1]["panel"], nullptr);
  EXPECT_FALSE(s[1]["canContinue"].get<bool>());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Row(s[1], r), kEmptyRow) << "row " << r;
  EXPECT_EQ(Row(s[1], 3), "4:5:6:7:1:2:3:4:5");
  EXPECT_EQ(s[1]["score"], 120);
  EXPECT_EQ(s[1]["ads"]["banner"], "hidden") << "nothing on the video's path shows it again";

  EXPECT_EQ(s[2]["panel"], "PanelEndGame");
  EXPECT_EQ(s[2]["ads"]["onScreen"],
            nlohmann::json({{"network", "a"}, {"format", "interstitial"}}));
  EXPECT_EQ(s[3]["ads"]["onScreen"], nullptr);
  EXPECT_EQ(s[3]["ads"]["banner"], "shown") << "asked for again after the interstitial";

  // The same video closed before its reward.
  FreshSession();
  TearDown();
  SetUp();
  out.str("");
  ASSERT_EQ(Run(start + "ad a rewarded closed\nwait 0.5\nstate\n"), 0) << err.str();
  s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1]["popup"]["title"], "Notice");
  EXPECT_EQ(s[1]["popup"]["message"], "you have to watch until ending video");
  EXPECT_EQ(s[1]["panel"], "PanelEndGame");
  EXPECT_EQ(Row(s[1], 0), "1:2:3:4:5:6:7:1:2") << "no continue";
  EXPECT_TRUE(s[1]["canContinue"].get<bool>());
}

// A continue whose three emptied rows still leave no place for the upright four-cell pieces:
// the game is over again, the label stays through the pause and on the end panel.
TEST_F(ShellFlowTest, AContinueThatLeavesNoPlaceKeepsTheGameOver) {
  const std::string upright = "1\\n1\\n1\\n1";
  ASSERT_EQ(Run(FullBoardSave(upright + "|" + upright + "|" + upright) +
                "wait 2\nad a init\nframes 1\nad a rewarded loaded\n"
                "click ButtonPlay\nwait 2\n"
                "state\n"  // 0: the continue offer
                "click ButtonContinue\n"
                "ad a rewarded opened\nad a rewarded reward\nad a rewarded closed\n"
                "frames 2\n"
                "state\n"  // 1: continued, over again
                "wait 2\n"
                "state\n"),  // 2: the end panel
            0)
      << err.str();
  const auto s = States();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["panel"], "PanelContinue");
  EXPECT_TRUE(s[0]["gameOver"].get<bool>());
  EXPECT_EQ(Row(s[1], 0), kEmptyRow);
  EXPECT_TRUE(s[1]["gameOver"].get<bool>());
  EXPECT_EQ(s[2]["panel"], "PanelEndGame");
  EXPECT_TRUE(s[2]["gameOver"].get<bool>());
}

// A run killed in the middle of a save leaves its temporary file; the next start removes it,
// and the saved preferences beside it stay.
TEST_F(ShellFlowTest, TheStartRemovesTemporariesThatAKilledRunLeft) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "prefs.txt.tmp-0badf00d") << "half a save";
  ASSERT_EQ(Run("setpref SCORE int 7\n"), 0) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.txt.tmp-0badf00d"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.txt"));
}

// The switches and the rating through the menu's buttons, as the state reports them.
TEST_F(ShellFlowTest, TheMenuSwitchesAndRatingShowInTheState) {
  ASSERT_EQ(Run("wait 2\nclick ButtonSoundOn\nclick ButtonLightOn\nclick ButtonRate\nstate\n"
                "click ButtonSoundOff\nstate\n"),
            0)
      << err.str();
  const auto s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FALSE(s[0]["sound"].get<bool>());
  EXPECT_FALSE(s[0]["light"].get<bool>());
  EXPECT_EQ(s[0]["opened"], nlohmann::json({"market://details?id=com.brixa.puzzle"}));
  EXPECT_TRUE(s[0]["ads"]["isRate"].get<bool>());
  EXPECT_TRUE(s[1]["sound"].get<bool>());
}

// A still game stays still: no frame that begins with nothing scheduled changes the picture, so
// a window or page that draws nothing once at rest misses nothing. Over a whole session: the
// loading bar, the menu, the promotion panel's timer, pieces sliding in, drops and clearing,
// the pause, an item, the game over and the end panel.
TEST_F(ShellFlowTest, NothingChangesOnScreenWhileNothingIsScheduled) {
  backend->watchStillness = true;
  ASSERT_EQ(Run("wait 12\n"
                "ad a init\nframes 1\nad a rewarded loaded\n"
                "click ButtonPlay\nwait 1\n"
                "autoplay 3\nwait 2\n"
                "click ButtonPause\nwait 1\nclick ButtonResume\nwait 1\n"
                "click ButtonItem1\nclick ButtonYes\n"
                "ad a rewarded opened\nad a rewarded reward\nad a rewarded closed\nwait 2\n"
                "autoplay 2000\nwait 5\n"
                "click ButtonPlayAgain\nwait 2\n"),
            0)
      << err.str();
  EXPECT_GT(backend->frames(), 1000);
  EXPECT_EQ(backend->unscheduledChanges(), 0);
}
