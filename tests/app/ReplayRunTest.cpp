/*
 * Plays a whole game headless from a script, then feeds its replay text back through
 * RunHeadlessReplay and compares the two end states. Altered copies of the same text must be
 * refused with code 2 and a single line of error. Both helpers start their own session and reset
 * the engine at the end, so runs can follow one another in one process.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/ReplayRun.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "support/EngineFixture.h"

namespace {

class ReplayRunTest : public EngineFixture {
 protected:
  void Start() {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = 3;
    StartSession(options);
  }
  // A game played to its end by the built-in player: its last state line and its replay.
  void PlayGame(nlohmann::ordered_json& last, std::string& replay) {
    Start();
    std::ostringstream out, err;
    ScriptRunner runner(*backend, out, err);
    std::istringstream script("wait 2\nclick ButtonPlay\nwait 0.5\nautoplay 2000\nwait 2\nstate\n");
    ASSERT_EQ(runner.Run(script), 0) << err.str();
    // The script asks for the state once, after the game, so the first output line is the end
    // state.
    last = nlohmann::ordered_json::parse(out.str().substr(0, out.str().find('\n')));
    std::ifstream file(dataDir / "Replays" / "replay-00.txt");
    std::stringstream text;
    text << file.rdbuf();
    replay = text.str();
    ASSERT_FALSE(replay.empty());
    engine::Engine::Reset();
  }
  // Goes through a file because RunHeadlessReplay takes a path; out and err are overwritten on
  // each call.
  int Replay(const std::string& text, std::string& out, std::string& err) {
    const std::string path = (dataDir / "shared.txt").string();
    std::ofstream(path) << text;
    Start();
    std::ostringstream o, e;
    const int code = RunHeadlessReplay(*backend, path, o, e);
    out = o.str();
    err = e.str();
    engine::Engine::Reset();
    return code;
  }
};

TEST_F(ReplayRunTest, AReplayEndsOnTheGamesFinalStateAndAForeignOneIsRefusedInOneLine) {
  nlohmann::ordered_json original;
  std::string replay;
  PlayGame(original, replay);
  std::string out, err;
  ASSERT_EQ(Replay(replay, out, err), 0) << err;
  const auto replayed = nlohmann::ordered_json::parse(out);
  for (const char* key : {"board", "score", "hand", "gameOver"}) {
    EXPECT_EQ(replayed[key], original[key]) << key;
  }
  EXPECT_EQ(replayed["mode"], "replay");

  // Adding 7 skips "tables " to reach the value itself; adding 1 below steps over the newline to
  // the start of that line.
  const std::size_t tables = replay.find("tables ") + 7;
  const std::size_t firstDrop = replay.find("\n0 ") + 1;
  struct Case {
    std::string text;
    const char* says;
  };
  // In order: another version in the first 14 characters, a zeroed table value, a text cut in
  // half, and one line inserted twice.
  const Case cases[] = {
      {std::string(replay).replace(0, 14, "brixa replay 9"), "format version 9"},
      {std::string(replay).replace(tables, 8, "00000000"), "another dealing table"},
      {replay.substr(0, replay.size() / 2), "replay line"},
      {std::string(replay).insert(firstDrop, "2 0 0\n2 0 0\n"), "replay line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replay(c.text, out, err), 2) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
