/*
 * Checks the replay text format in both directions, then the game that plays it back. Text goes
 * through ReplayText::Parse into a Replay, and ReplayGame runs the events of that Replay against
 * the board rules. Parse judges the form and order of the text; whether a piece fits, a colour
 * exists, a score adds up or a mode allows an item is left to the game, so a text can parse and
 * still fail to play. Most tests append a few lines to one valid header, so a refusal points at
 * what was appended.
 */
#include <gtest/gtest.h>

#include <string>

#include "brixa/replay/ReplayGame.h"
#include "brixa/replay/ReplayText.h"

namespace {

using ReplayText::Replay;

// In replay text a shape is its row count, its column count, then its cells row by row as bits,
// padded with zeros to whole hex digits. This corner gives 3, 3 and 100100111, padded to 1001 0011
// 1000, hence 33938. The bar below gives 1, 3 and 1110, hence 13e.
constexpr const char* kCorner = "1:0:0\n1:0:0\n1:1:1";
constexpr const char* kBar = "1:1:1";

// The mode is pasted in as it stands, so a daily header must bring its date along, as in "daily
// 2026-12-25".
std::string Header(const char* mode = "classic") {
  return std::string("brixa replay 1\nbuild 1.2.3\ntables 0badf00d\nseed 42\nmode ") + mode + "\n";
}

// A failed parse is recorded but does not stop the test, so the caller goes on with whatever the
// replay then holds.
Replay Parsed(const std::string& text) {
  Replay replay;
  std::string error;
  EXPECT_TRUE(ReplayText::Parse(text, replay, error)) << error << "\n" << text;
  return replay;
}

std::string Error(const std::string& text) {
  Replay replay;
  std::string error;
  EXPECT_FALSE(ReplayText::Parse(text, replay, error)) << text;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line
  return error;
}

TEST(ReplayTextTest, WritesAndReadsBackEveryKindOfLine) {
  // The seed is the largest 64-bit value, which catches a reader that goes through a signed or
  // narrower type. A daily game with items, a continue and a colour 9 would not play, but the
  // parser has to accept it all the same.
  ReplayText::Header header{"1.2.3", 0x0badf00du, 18446744073709551615ull, ReplayText::Mode::Daily,
                            *DailyDate::Parse("2026-12-25")};
  std::string text;
  ReplayText::AppendHeader(header, text);
  BoardRules board;
  board(8, 8) = 7;
  ReplayText::AppendStart(12, board, text);
  ReplayText::AppendHand({{{kCorner, 2}, {"1", 0}, {"", 0}}}, text);
  ReplayText::AppendDrop(0, 6, 0, text);
  ReplayText::AppendDrop(1, -1, 4, text);
  ReplayText::AppendItem(1, text);
  ReplayText::AppendHand({{{kBar, 6}, {"0:1\n1:1", 9}, {kCorner, 1}}}, text);
  ReplayText::AppendItem(2, text);
  ReplayText::AppendContinue(text);
  ReplayText::AppendEnd(77, text);
  // The number after the dot is the colour, and the empty slot is written as a dash whatever
  // colour it was given.
  EXPECT_NE(text.find("\nh 33938.2 118.0 -\n0 6 0\n1 -1 4\n"), std::string::npos) << text;

  const Replay replay = Parsed(text);
  EXPECT_EQ(replay.header.build, "1.2.3");
  EXPECT_EQ(replay.header.tables, 0x0badf00du);
  EXPECT_EQ(replay.header.seed, 18446744073709551615ull);
  EXPECT_EQ(replay.header.mode, ReplayText::Mode::Daily);
  EXPECT_EQ(replay.header.date, *DailyDate::Parse("2026-12-25"));
  EXPECT_TRUE(replay.hasStart);
  EXPECT_EQ(replay.startScore, 12);
  EXPECT_EQ(replay.startBoard, board);
  ASSERT_EQ(replay.hands.size(), 2u);
  EXPECT_EQ(replay.hands[0][0], (ReplayText::Slot{kCorner, 2}));
  EXPECT_EQ(replay.hands[0][2].shape, "");
  EXPECT_EQ(replay.hands[1][1], (ReplayText::Slot{"0:1\n1:1", 9}));
  // Hands count as events as well: hand, two drops, item 1, hand, item 2, continue. The start and
  // end lines do not; they fill fields of their own.
  ASSERT_EQ(replay.events.size(), 7u);
  EXPECT_EQ(replay.events[2].kind, ReplayText::Event::Kind::Drop);
  EXPECT_EQ(replay.events[2].row, -1);
  EXPECT_EQ(replay.events[2].col, 4);
  EXPECT_EQ(replay.events[3].kind, ReplayText::Event::Kind::Item);
  EXPECT_EQ(replay.events[6].kind, ReplayText::Event::Kind::Continue);
  EXPECT_EQ(replay.endScore, 77);
}

TEST(ReplayTextTest, RefusesDamageWithOneClearLine) {
  struct Case {
    std::string text;
    const char* says;
  };
  const std::string h = Header();
  // Each text has to be refused with a message holding the given words. Padding is checked
  // strictly: 33939 differs from the valid 33938 only in an unused bit. A missing last newline
  // counts as a cut, even when the final line looks complete. Item 1 needs a hand line straight
  // after it, so both another line and the end of the text are refused there.
  const Case cases[] = {
      {"", "empty"},
      {"brixa replay 2\nbuild x\ntables 00000000\nseed 1\nmode classic\n", "format version 2"},
      {"hello\n", "not a brixa replay"},
      {"brixa replay 1\nbuild x\n", "cut off"},
      {h.substr(0, h.size() - 1), "cut off"},
      {"brixa replay 1\nbuild x\ntables 0000000g\nseed 1\nmode classic\n", "fingerprint"},
      {"brixa replay 1\nbuild x\ntables 00000000\nseed -1\nmode classic\n", "seed"},
      {"brixa replay 1\nbuild x\ntables 00000000\nseed 1\nmode daily 2026-02-30\n", "date"},
      {"brixa replay 1\nbuild x\ntables 00000000\nseed 1\nmode arcade\n", "mode"},
      {h + "h 33938.2 118.0\n", "three slots"},
      {h + "h 33938.2 118.0 99f.1\n", "no valid shape"},
      {h + "h 33939.2 118.0 -\n", "no valid shape"},  // a padding bit set
      {h + "h 11f.2 - -\n", "no valid shape"},
      {h + "h 110.2 - -\n", "no valid shape"},  // no filled cell
      {h + "h 118.x - -\n", "SHAPE.COLOUR"},
      {h + "3 0 0\n", "not a replay line"},
      {h + "0 9 0\n", "off the board"},
      {h + "0 0 -10\n", "off the board"},
      {h + "0 0 99999999999999999999\n", "off the board"},
      {h + "0  0 0\n", "not a replay line"},
      {h + "i 3\n", "neither 1 nor 2"},
      {h + "i 1\n0 0 0\n", "hand must follow"},
      {h + "i 1\n", "ends before the hand"},
      {h + "end 3\n0 0 0\n", "nothing may follow"},
      {h + "h 118.0 - -\nstart 0 x\n", "must come first"},
      {h + "start 5 0:0\n", "start board"},
      {h + "0 0 0", "cut off"},
      {h + std::string(ReplayText::kMaxBytes, '\n'), "larger than"},
  };
  for (const Case& c : cases) {
    const std::string error = Error(c.text);
    EXPECT_NE(error.find(c.says), std::string::npos) << error << "\nfor: " << c.text;
  }
}

TEST(ReplayGameTest, PlaysTheBoardRulesAndRefusesMovesThatCannotHappen) {
  // Three bars fill row 0 and clear it: 9 cell points and 10 for the row.
  const std::string h = Header();
  // The bars cover columns 0 to 2, 3 to 5 and 6 to 8. There is deliberately no end line, so that
  // the cases can append a right or a wrong score.
  const std::string rowGame = h + "h 13e.0 13e.1 13e.2\n0 0 0\n1 0 3\n2 0 6\n";
  {
    const Replay replay = Parsed(rowGame + "end 19\n");
    ReplayGame game(replay, 7);
    std::string error;
    // The end score of 19 is correct, yet an end line also claims that the game is over. The clear
    // left the board empty, so that claim fails while score and board still show the state
    // reached.
    ASSERT_FALSE(game.PlayAll(error));  // the game is not over: a bar still fits
    EXPECT_NE(error.find("a piece still fits"), std::string::npos) << error;
    EXPECT_EQ(game.score(), 19);
    EXPECT_EQ(game.board(), BoardRules{});
  }
  struct Case {
    std::string text;
    const char* says;  // "" when it plays through
  };
  // The 7 given to the game below is the palette size, which makes colour 8 too large. A bar at
  // column 7 would need columns 7 to 9 of a board that ends at 8, and one at column 1 overlaps the
  // bar on columns 0 to 2. A slot is used up by its drop, so naming it twice finds no piece.
  const Case cases[] = {
      {rowGame, ""},
      {rowGame + "end 20\n", "make 19"},
      {h + "0 0 0\n", "holds no piece"},
      {h + "h 13e.0 - -\n1 0 0\n", "holds no piece"},
      {h + "h 13e.0 13e.0 -\n0 0 0\n0 0 3\n", "holds no piece"},
      {h + "h 13e.0 13e.0 -\n0 0 0\n1 0 1\n", "does not fit"},
      {h + "h 13e.0 - -\n0 0 7\n", "does not fit"},
      {h + "h 13e.8 - -\n", "out of the palette"},
      {h + "h 13e.0 - -\nc\n", "before the game is over"},
      {h + "i 2\ni 2\n", "once per game"},
      {Header("daily 2026-12-25") + "i 2\n", "no items"},
      {Header("daily 2026-12-25") + "c\n", "no continue"},
      {h + "start 3 " + std::string("1:1:1:1:1:1:1:1:0;") + std::string(143, '0') + "\n",
       "start board"},
  };
  for (const Case& c : cases) {
    Replay replay;
    std::string error;
    // A case may be refused by the parser or by the game; the expected words are looked for in
    // whichever message comes first.
    if (!ReplayText::Parse(c.text, replay, error)) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error << "\nfor: " << c.text;
      continue;
    }
    ReplayGame game(replay, 7);
    const bool played = game.PlayAll(error);
    EXPECT_EQ(played, c.says[0] == '\0') << error << "\nfor: " << c.text;
    if (!played) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST(ReplayGameTest, TheBombAndTheContinueEmptyTheirCells) {
  // A full board but for one cell that no piece of the hand fits: game over, then the
  // continue empties the top three rows and the bomb the middle rows and columns.
  BoardRules full;
  // Cells hold 1 to 7 here and 0 means empty, so a cell value is a palette index plus one. That is
  // why the bar of colour 0 shows up as 1 further down.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) full(r, c) = (r + c) % 7 + 1;
  full(8, 8) = 0;
  std::string text = Header();
  ReplayText::AppendStart(500, full, text);
  text += "h 13e.0 - -\n";
  const Replay replay = Parsed(text + "c\ni 2\n0 0 0\n");
  ReplayGame game(replay, 7);
  std::string error;
  // One step plays the hand line alone. The game has to be over at this point, or the continue
  // that follows would be refused.
  ASSERT_TRUE(game.Step(error)) << error;
  EXPECT_TRUE(game.gameOver());
  ASSERT_TRUE(game.PlayAll(error)) << error;
  EXPECT_EQ(game.board()(0, 0), 1);  // the bar, placed after the continue
  EXPECT_EQ(game.board()(1, 1), 0);  // emptied by the continue
  EXPECT_EQ(game.board()(4, 0), 0);  // the bomb's rows
  EXPECT_EQ(game.board()(8, 4), 0);  // and columns
  // The bottom-right box keeps its cells: the bomb does not reach it, and the hole at (8, 8) stops
  // it from counting as full.
  EXPECT_NE(game.board()(6, 6), 0);
  // The bottom-left box was full all along: the first drop after the bomb clears it too.
  EXPECT_EQ(game.board()(8, 0), 0);
  // 500 from the start line, 3 for the cells of the bar and 10 for the cleared box. The continue
  // and the bomb add nothing.
  EXPECT_EQ(game.score(), 513);
}

TEST(ReplayTextTest, AGameOf500DropsFitsIn8KB) {
  // The largest common hands: three 3 by 3 shapes each, every third drop dealing again.
  std::string text;
  ReplayText::AppendHeader({"1.0.0-123-gabcdef0", 0xffffffffu, 18446744073709551615ull,
                            ReplayText::Mode::Daily, *DailyDate::Parse("2026-12-25")},
                           text);
  for (int drop = 0; drop < 500; ++drop) {
    if (drop % 3 == 0) ReplayText::AppendHand({{{kCorner, 6}, {kCorner, 5}, {kCorner, 4}}}, text);
    ReplayText::AppendDrop(drop % 3, drop % 7, drop % 6, text);
  }
  ReplayText::AppendEnd(123456, text);
  EXPECT_LE(text.size(), 8u * 1024u);
  // Hands are dealt at drops 0, 3, up to 498, which makes 167 of them.
  EXPECT_EQ(Parsed(text).events.size(), 500u + 167u);
}

}  // namespace
