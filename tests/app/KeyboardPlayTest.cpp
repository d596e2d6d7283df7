#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "brixa/board/BoardRules.h"
#include "brixa/pieces/ShapeText.h"
#include "support/EngineFixture.h"

namespace {

// A player that sees only the state lines and acts only through `key` lines.
class KeyboardPlayTest : public EngineFixture {
 protected:
  void Start(std::uint64_t seed) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = seed;
    StartSession(options);
    runner = std::make_unique<ScriptRunner>(*backend, out, err);
  }

  void Line(const std::string& line) {
    ASSERT_EQ(runner->RunLine(line, ++lines), ScriptRunner::Outcome::Continue)
        << line << ": " << err.str();
  }
  void Keys(const char* name, int times) {
    for (int i = 0; i < times; ++i) Line(std::string("key ") + name);
  }

  nlohmann::json State() {
    out.str("");
    Line("state");
    return nlohmann::json::parse(out.str());
  }

  // The first piece that can be picked up, at its first place in reading order: picked up
  // by its digit, pushed into the top-left corner, moved there and dropped. False when no
  // piece can be picked up or none fits.
  bool DropOne(const nlohmann::json& state) {
    BoardRules board;
    if (!board.ReadText(state["board"].get<std::string>())) return false;
    for (int slot = 0; slot < 3; ++slot) {
      if (!state["enabled"][slot].get<bool>()) continue;
      PieceGrid grid;
      if (!ParseShapeText(state["hand"][slot].get<std::string>(), grid)) continue;
      for (int r = 0; r + grid.rows <= BoardRules::kSize; ++r) {
        for (int c = 0; c + grid.cols <= BoardRules::kSize; ++c) {
          if (!board.Fits(grid, r, c)) continue;
          Line("key " + std::to_string(slot + 1));
          Keys("up", 9);
          Keys("left", 9);
          Keys("s", r);
          Keys("d", c);
          Line("key return");
          Line("wait 0.6");
          return true;
        }
      }
    }
    return false;
  }

  std::unique_ptr<ScriptRunner> runner;
  std::ostringstream out;
  std::ostringstream err;
  int lines = 0;
};

}  // namespace

// A seeded game played to its end from keys alone, from Enter on the main menu's Play; then
// Enter on the end panel's first button (Play again) starts a new game.
TEST_F(KeyboardPlayTest, SeededGamePlayedToGameOverFromKeys) {
  Start(11);
  Line("wait 2");
  Line("key return");
  Line("wait 1");
  nlohmann::json state = State();
  ASSERT_EQ(state["panels"], nlohmann::json({"PanelBoard", "PanelIngame"})) << "Enter is Play";
  int drops = 0;
  while (!state["gameOver"].get<bool>() && drops < 400) {
    const int before = state["score"].get<int>();
    ASSERT_TRUE(DropOne(state)) << "a piece fits somewhere, or the game would be over";
    state = State();
    ++drops;
    EXPECT_GT(state["score"].get<int>(), before) << "every drop scores its cells";
  }
  Line("wait 2");
  state = State();
  ASSERT_TRUE(state["gameOver"].get<bool>()) << drops << " drops";
  EXPECT_GT(drops, 10);
  EXPECT_EQ(state["highScore"], state["score"]);

  Line("key return");
  Line("wait 1");
  state = State();
  EXPECT_FALSE(state["gameOver"].get<bool>());
  EXPECT_EQ(state["score"], 0);
  EXPECT_EQ(state["board"].get<std::string>().find_first_not_of("0:;"), std::string::npos)
      << "an empty board";
}
