#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "engine/Preferences.h"
#include "support/ScriptSession.h"

namespace {
// The last state of the built-in player's game with seed 42 on a fresh install.
constexpr const char* kAutoplayGolden =
    R"({"scene":"BrixaGame","mode":"classic","score":137,"highScore":137,"board":"0:0:0:0:0:1:0:0:0;0:2:2:7:7:7:3:3:0;0:2:4:0:0:0:3:0:0;4:4:4:1:0:7:3:0:6;0:0:0:1:7:7:3:1:6;0:0:0:0:0:2:3:2:0;4:6:2:0:0:0:2:2:0;6:0:2:2:0:0:0:0:0;0:0:0:0:0:0:0:0:0","hand":["","","1\n1\n1\n1\n1"],"enabled":[false,false,false],"numberBlockDrop":2,"canContinue":true,"gameOver":true,"panel":null,"panels":["PanelBoard","PanelIngame"],"loading":null,"sound":true,"light":true,"popup":null,"items":[1,1]})";

// From the start of a session to a game on the board: the loading scene hands over to the
// game scene's main menu within two seconds, and Play shows the board.
constexpr const char* kToTheBoard = "wait 2\nclick ButtonPlay\nwait 0.5\n";

class ScriptRunnerTest : public ScriptSessionFixture {
 protected:
  // Runs a script in a fresh session of the real game scene.
  int Run(const std::string& script, std::uint64_t seed = 42) { return RunScript(script, seed); }
  std::vector<nlohmann::ordered_json> States() const { return Lines<nlohmann::ordered_json>(); }
};
}  // namespace

TEST_F(ScriptRunnerTest, BadLinesFailWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"state\n# fine\n\njump 3\n", "line 4: unknown command 'jump'"},
      {"wait\n", "line 1: missing argument: wait SECONDS"},
      {"frames 2 3\n", "line 1: too many arguments: frames N"},
      {"wait 1\ndrag 3 0 0\n", "line 2: slot out of range (0 to 2): '3'"},
      {"drag x 0 0\n", "line 1: not a whole number: 'x' (drag SLOT ROW COL)"},
      {"drag 1.5 0 0\n", "line 1: not a whole number: '1.5'"},
      {"drag 0 1\n", "line 1: missing argument: drag SLOT ROW COL"},
      {"wait soon\n", "line 1: not a number: 'soon' (wait SECONDS)"},
      {"wait -1\n", "line 1: wait takes seconds"},
      {"setpref SCORE bool 1\n", "line 1: setpref type must be int, float or text"},
      {"click NoSuchButton\n", "line 1: no active button or hit area named 'NoSuchButton'\n"},
      // A near name is offered; a far one, or a short word near anything, is not.
      {"stat\n", "line 1: unknown command 'stat'; did you mean 'state'?"},
      {"wiat 2\n", "did you mean 'wait'?"},
      {"jump 3\n", "line 1: unknown command 'jump'\n"},
      {"key entr\n", "did you mean 'enter'?"},
      {"key x\n", "w, a, s, d)\n"},
      {"wait 2\nclick buttonply\n", "named 'buttonply'; did you mean 'ButtonPlay'?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    out.str("");
    err.str("");
    EXPECT_EQ(Run(c.script), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// Enter is Return by its other name: on the main menu it presses Play, where the focus starts.
TEST_F(ScriptRunnerTest, KeyEnterPressesAsReturnDoes) {
  ASSERT_EQ(Run("wait 2\nkey enter\nwait 1\nstate\n"), 0) << err.str();
  const auto states = States();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(std::find(states[0]["panels"].begin(), states[0]["panels"].end(), "PanelBoard"),
            states[0]["panels"].end())
      << states[0].dump();
}

TEST_F(ScriptRunnerTest, DragPlacesThePieceThroughThePointer) {
  ASSERT_EQ(Run(std::string(kToTheBoard) + "state\ndrag 0 4 4\nwait 0.5\nstate\n"), 0) << err.str();
  const auto states = States();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["score"], 0);
  EXPECT_EQ(states[1]["numberBlockDrop"], 1);
  EXPECT_EQ(states[1]["hand"][0], "") << "slot 0 was placed";
  EXPECT_GT(states[1]["score"].get<int>(), 0);
  EXPECT_NE(states[1]["board"], states[0]["board"]);
}

TEST_F(ScriptRunnerTest, SetprefStoresTypedValuesAndPrefsListsThem) {
  ASSERT_EQ(Run("setpref GREETING text two words\\nand a \\\\ slash\nsetpref DelayFullBanner "
                "float 30.5\nsetpref SOUND int 0\nprefs\ncrash\n"),
            0)
      << err.str();
  EXPECT_TRUE(crashed);
  const auto prefs = nlohmann::json::parse(out.str());
  EXPECT_EQ(prefs["GREETING"], "two words\nand a \\ slash");
  EXPECT_EQ(prefs["DelayFullBanner"], 30.5);
  EXPECT_EQ(prefs["SOUND"], 0);
  engine::Preferences::Reset();  // what a new process would read: flushed at once
  EXPECT_EQ(engine::Preferences::GetString("GREETING", ""), "two words\nand a \\ slash");
}

TEST_F(ScriptRunnerTest, AutoplayedSeededGameEndsOnItsStoredState) {
  ASSERT_EQ(Run(std::string(kToTheBoard) + "autoplay 2000\nstate\n", 42), 0) << err.str();
  const auto states = States();
  ASSERT_EQ(states.size(), 1u);
  nlohmann::ordered_json last = states[0];
  // The game's own state: the ads and the promotion have their own tests.
  last.erase("ads");
  last.erase("promotion");
  last.erase("opened");
  last.erase("daily");  // today's date: the daily's own tests fix it
  EXPECT_TRUE(last["gameOver"].get<bool>()) << "a built-in player cannot go on for ever";
  EXPECT_EQ(last.dump(), kAutoplayGolden) << "the game played differently; if the change is "
                                             "meant, store the new line";
}

TEST_F(ScriptRunnerTest, PlayAgainAfterTheGameOverStartsANewGame) {
  ASSERT_EQ(Run(std::string(kToTheBoard) +
                    "autoplay 2000\nwait 2\nclick ButtonPlayAgain\nwait 1\nstate\n",
                42),
            0)
      << err.str();
  const auto states = States();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0]["gameOver"].get<bool>());
  EXPECT_EQ(states[0]["score"], 0);
  EXPECT_EQ(states[0]["highScore"], 137) << "the best game stays";
  EXPECT_EQ(states[0]["enabled"], nlohmann::ordered_json::parse("[true,true,true]"));
}

TEST_F(ScriptRunnerTest, OutsideTextInAnErrorIsShortEscapedAndOneLine) {
  struct Case {
    std::string script;
    std::string shown;  // what the error line holds of the input
  };
  const Case cases[] = {
      // a huge line is refused unread, a long one echoed by its start
      {std::string(100 << 20, 'x') + "\nstate\n", "longer than 1048576 bytes: 'xxxxxxxx"},
      {std::string(500000, 'y') + "\n", "unknown command 'yyyyyyyy"},
      {std::string("\x01\x02\xff\xfe", 4) + std::string(1, '\0') + "z\n",
       "unknown command '\\x01\\x02\\xff\\xfe\\x00z'"},
      {"setpref KEY int 1\x1b[2J\n", "not an integer: '1\\x1b[2J'"},
      {"click Bad\\Name\n", "named 'Bad\\\\Name'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    err.str("");
    EXPECT_EQ(Run(c.script), 2);
    const std::string e = err.str();
    EXPECT_EQ(e.rfind("line 1: ", 0), 0u) << e.substr(0, 200);
    EXPECT_NE(e.find(c.shown), std::string::npos) << e.substr(0, 200);
    EXPECT_LT(e.size(), 200u);
    EXPECT_EQ(e.find('\n'), e.size() - 1) << "one error, one line";
    EXPECT_EQ(e.find('\0'), std::string::npos);
  }
}

// Every command of the table has a row in the README's command table, written as its usage.
TEST(ScriptCommands, EveryCommandIsInTheReadmeTable) {
  std::ifstream readme(std::string(BRIXA_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::string table;
  std::string line;
  bool inTable = false;
  while (std::getline(readme, line)) {
    if (line.rfind("| command |", 0) == 0) inTable = true;
    if (inTable && line.rfind("|", 0) != 0) break;
    if (inTable) table += line + "\n";
  }
  ASSERT_FALSE(table.empty()) << "no command table in README.md";
  // A "|" inside a cell is written "\|".
  std::string unescaped;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == '\\' && i + 1 < table.size() && table[i + 1] == '|') continue;
    unescaped += table[i];
  }
  for (const ScriptRunner::Command& command : ScriptRunner::Commands()) {
    const std::string usage = "`" + ScriptRunner::Usage(command) + "`";
    EXPECT_NE(unescaped.find(usage), std::string::npos) << usage << " is not in the README";
  }
}
