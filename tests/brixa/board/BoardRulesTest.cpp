/*
 * Checks the board's rules on plain grids, without a scene: where a shape fits, which rows,
 * columns and boxes a drop completes, the points for them, and the board's text form. Shape and
 * Board turn short texts into pieces and boards, and many tests run a table of cases against one
 * constant board. The last test drives a real board controller through BoardDropFixture, to show
 * that the limit on the score also holds for the fields, and for what is saved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "brixa/board/BoardDropFixture.h"
#include "brixa/board/BoardRules.h"
#include "common/DataManager.h"
#include "engine/Preferences.h"

namespace {

// Items of a row are split by ':' and rows by a line break; 1 is a cell and 0 a gap, so "1:1\n0:1"
// is a square without its lower left cell. A text that does not parse fails the calling test, but
// the grid is still returned.
PieceGrid Shape(const char* text) {
  PieceGrid grid;
  EXPECT_TRUE(ParseShapeText(text, grid)) << text;
  return grid;
}

// A board drawn as nine rows of nine characters: '.' empty, a digit its colour number.
BoardRules Board(const std::vector<std::string>& rows) {
  // Expects nine rows of nine characters, because operator[] checks no range. Any character but
  // '.' is stored as 1.
  BoardRules board;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) board(r, c) = rows[std::size_t(r)][std::size_t(c)] == '.' ? 0 : 1;
  }
  return board;
}

const std::vector<std::string> kEmpty(9, ".........");

// Row 3 full but column 4; box 4 (rows 3 to 5, columns 3 to 5) full but (3, 4); column 8 full
// but rows 0 and 1.
const std::vector<std::string> kNearlyDone = {
    ".........", ".........", "........1", "1111.1111", "...111..1",
    "...111..1", "........1", "........1", "........1",
};

// Copies the lines into a vector that compares with the expected one; order counts as well as
// content.
std::vector<int> List(const LineList& list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(BoardRules, BoxesRunDownTheLeftColumnOfBoxesFirst) {
  struct Case {
    int box, k, r, c;
  };
  // Box b starts at row 3 * (b % 3) and column 3 * (b / 3), and k runs through it row by row. Box
  // 6 starts at (0, 6), and k = 5 is one row down and two columns right: (1, 8).
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 3, 0}, {2, 8, 8, 2}, {3, 0, 0, 3},
                        {4, 4, 4, 4}, {6, 5, 1, 8}, {8, 8, 8, 8}};
  for (const Case& k : cases) {
    EXPECT_EQ(BoardRules::BoxCell(k.box, k.k), (BoardCell{k.r, k.c})) << k.box << "/" << k.k;
  }
}

TEST(BoardRules, CellSizeTakesTheSmallerShareOfTheWorld) {
  // The expected sizes match the smaller of width / 10 and height / 18. Here 5.625 / 10 = 0.5625
  // loses to 10 / 18 = 0.5556; below, 4.5 / 10 = 0.45 wins.
  EXPECT_NEAR(BoardRules::CellSize(5.625f, 10.0f), 0.5556f, 1e-4f) << "height-bound";
  EXPECT_NEAR(BoardRules::CellSize(4.5f, 10.0f), 0.45f, 1e-6f) << "width-bound";
}

TEST(BoardRules, FitAnswersForEveryKindOfPlace) {
  struct Case {
    const char* shape;
    int r, c;
    bool fits;
    const char* why;
  };
  // Row and column give the place of the grid's upper left item, even if that item is a gap. The
  // shape with a gap at (2, 3) covers (2, 3), (2, 4) and (3, 4), and leaves the filled (3, 3)
  // alone.
  const Case cases[] = {
      {"1:1\n1:1", 7, 0, true, "a square at the bottom edge"},
      {"1:1\n1:1", 8, 0, false, "row 9 does not exist"},
      {"1:1:1", 0, 7, false, "past the last column"},
      {"1", -1, 0, false, "above the board"},
      {"1", 0, -1, false, "left of the board"},
      {"1", 3, 4, true, "the one hole of row 3"},
      {"1", 3, 3, false, "a filled cell"},
      {"1:1\n0:1", 2, 3, true, "a gap of the grid may lie over a filled cell"},
      {"1:1\n1:1", 2, 3, false, "but a filled cell may not"},
  };
  const BoardRules board = Board(kNearlyDone);
  for (const Case& k : cases) {
    EXPECT_EQ(board.Fits(Shape(k.shape), k.r, k.c), k.fits) << k.why;
  }
  EXPECT_TRUE(board.Fits(PieceGrid{}, 0, 0)) << "a grid without rows fits";
}

TEST(BoardRules, WhatAPlacementCompletes) {
  struct Case {
    const char* shape;
    int r, c;
    std::vector<int> boxes, rows, columns;
  };
  const Case cases[] = {
      {"1", 0, 0, {}, {}, {}},
      {"1", 3, 4, {4}, {3}, {}},             // row 3 and box 4 share three cells
      {"1\n1", 0, 8, {}, {}, {8}},           // the column
      {"1\n1\n1\n1", 0, 4, {4}, {3}, {}},    // row 3 and box 4 but not column 4
      {"1:0:0\n0:0:1", 3, 4, {4}, {3}, {}},  // a cell that completes nothing adds nothing
  };
  // Constant, so asking about a placement cannot change the board and all cases start from the
  // same one.
  const BoardRules board = Board(kNearlyDone);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shape) + " at " + std::to_string(k.r) + "," + std::to_string(k.c));
    // Completion is asked only for placements that fit, so a mistaken case stops here instead of
    // giving a misleading list.
    ASSERT_TRUE(board.Fits(Shape(k.shape), k.r, k.c));
    const CompletedLines lines = board.CompletedByPlacing(Shape(k.shape), k.r, k.c);
    EXPECT_EQ(List(lines.boxes), k.boxes);
    EXPECT_EQ(List(lines.rows), k.rows);
    EXPECT_EQ(List(lines.columns), k.columns);
  }
  // Rows and columns count only where the drop reaches; every box counts.
  BoardRules full = Board(kEmpty);
  for (int c = 0; c < 9; ++c) full(5, c) = 1;
  for (int k = 0; k < 9; ++k) full(BoardRules::BoxCell(8, k).r, BoardRules::BoxCell(8, k).c) = 1;
  // The drop on (0, 0) touches neither row 5 nor box 8, both already full. The row is left out
  // while the box is reported.
  const CompletedLines far = full.CompletedByPlacing(Shape("1"), 0, 0);
  EXPECT_EQ(List(far.rows), std::vector<int>{});
  EXPECT_EQ(List(far.boxes), std::vector<int>{8});
}

TEST(BoardRules, DropWritesScoresAndEmpties) {
  BoardRules board = Board(kNearlyDone);
  const BoardRules::DropResult drop = board.Drop(Shape("1"), 3, 4, 3);
  EXPECT_EQ(drop.cells, 1);
  EXPECT_EQ(drop.lines.Count(), 2);
  // Points for the two completed lines alone; the cell count is returned apart and not added in.
  EXPECT_EQ(drop.points, 30);
  int filled = 0;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) filled += board(r, c) != 0 ? 1 : 0;
  }
  // The board starts with 20 filled cells and the drop makes 21. Row 3 and box 4 hold 9 + 9 - 3
  // shared = 15 of them, which leaves 6.
  EXPECT_EQ(filled, 6) << "row 3 and box 4 are empty; column 8 keeps its other six";
  EXPECT_EQ(board(3, 4), 0);
  EXPECT_EQ(board(2, 8), 1);

  BoardRules plain = Board(kEmpty);
  EXPECT_EQ(plain.Drop(Shape("1:1\n1:0"), 0, 0, 5).cells, 3);
  EXPECT_EQ(plain(0, 1), 5) << "the colour number is written";
  EXPECT_EQ(plain(1, 1), 0) << "not under a gap";
}

TEST(BoardRules, PointsByTheTableAndBeyondItAndTheyHoldAtTheTop) {
  // From three lines on, the values follow 50 * n - 100: 3 gives 50, 6 gives 200. 27 is the most a
  // board can hold, nine each of rows, columns and boxes. Zero and below give nothing.
  const std::pair<int, int> points[] = {{-1, 0},  {0, 0},   {1, 10},  {2, 30},  {3, 50},
                                        {4, 100}, {5, 150}, {6, 200}, {7, 250}, {27, 1250}};
  for (const auto& [completed, expected] : points) {
    EXPECT_EQ(BoardRules::ClearingPoints(completed), expected) << completed;
  }
  struct Sum {
    int score, points, expected;
  };
  // Signed overflow is undefined in C++, so the sum has to stop at the limit: INT_MAX - 3 plus 4
  // would be one too many, while INT_MAX - 10 plus 4 is still an ordinary sum. The lower end holds
  // likewise.
  const Sum sums[] = {{0, 4, 4},
                      {INT_MAX - 10, 4, INT_MAX - 6},
                      {INT_MAX - 3, 4, INT_MAX},
                      {INT_MAX, 1250, INT_MAX},
                      {INT_MIN, -1, INT_MIN}};
  for (const Sum& k : sums) EXPECT_EQ(BoardRules::AddPoints(k.score, k.points), k.expected);
}

TEST(BoardRules, WhetherAnyPieceStillFits) {
  std::vector<std::string> rows(9, "111111111");
  // Leaves (4, 4) as the one free cell, enough for a single cell but not for a bar of two.
  rows[4] = "1111.1111";
  const BoardRules board = Board(rows);
  const PieceGrid one = Shape("1");
  const PieceGrid bar = Shape("1:1");
  EXPECT_TRUE(board.FitsAnywhere(one));
  EXPECT_FALSE(board.FitsAnywhere(bar));
  EXPECT_FALSE(board.FitsAnywhere(Shape("1:1:1:1:1:1:1:1:1:1"))) << "wider than the board";
  // A null entry is passed over: it neither fits nor stops the search, as the fitting piece after
  // it is still found.
  const PieceGrid* onlyBars[] = {&bar, nullptr, &bar};
  const PieceGrid* withOne[] = {&bar, nullptr, &one};
  EXPECT_FALSE(board.AnyFits(onlyBars));
  EXPECT_TRUE(board.AnyFits(withOne));
}

TEST(BoardRules, BoardTextRoundTrip) {
  BoardRules board;
  std::string text;
  board.WriteText(text);
  // Nine rows of 9 digits and 8 colons make 153 characters, and 8 semicolons between the rows
  // bring it to 161. The last row has no semicolon.
  EXPECT_EQ(text.size(), 161u);
  EXPECT_EQ(text.substr(0, 18), "0:0:0:0:0:0:0:0:0;");
  board(0, 0) = 3;
  // Two digits here and a minus sign below make sure that items are not taken to be one character
  // wide.
  board(8, 8) = 12;
  board(4, 4) = -7;
  board.WriteText(text);
  EXPECT_EQ(text.substr(0, 2), "3:");
  EXPECT_EQ(text.substr(text.size() - 3), ":12");
  BoardRules back;
  ASSERT_TRUE(back.ReadText(text));
  EXPECT_EQ(back, board);

  std::string spaced = text;
  spaced.replace(0, 1, " +3\t");
  ASSERT_TRUE(back.ReadText(spaced)) << "a sign and white space around an item are taken";
  EXPECT_EQ(back, board);
}

TEST(BoardRules, DamagedBoardTextLeavesAnEmptyBoardAndSaysWhy) {
  std::string good;
  BoardRules().WriteText(good);
  std::string rowFiveX = good;
  // A row of zeros takes 17 characters plus its semicolon, so index 5 * 18 = 90 is the first item
  // of row 5.
  rowFiveX[5 * 18] = 'x';
  std::string big = good;
  // One more than the largest 32-bit int, so it consists of digits but does not fit.
  big.replace(0, 1, "2147483648");
  struct Case {
    std::string text;
    const char* why;
  };
  // The last case removes the first digit and keeps its colon, so row 0 still has nine items, the
  // first of them empty. That is reported as a bad item, not as a wrong count.
  const Case cases[] = {
      {"", "it is empty"},
      {good.substr(0, good.rfind(';')), "it does not have 9 rows"},
      {good + ";0:0:0:0:0:0:0:0:0", "it does not have 9 rows"},
      {"0:" + good, "row 0 does not have 9 items"},
      {rowFiveX, "item 0 of row 5 is not an integer"},
      {big, "item 0 of row 0 is not an integer"},
      {std::string(good).replace(0, 1, "+-1"), "item 0 of row 0 is not an integer"},
      {std::string(good).replace(0, 1, ""), "item 0 of row 0 is not an integer"},
  };
  for (const Case& k : cases) {
    BoardRules board;
    for (int r = 0; r < 9; ++r) board(r, 2) = 4;  // what an earlier game left
    BoardTextFault fault;
    EXPECT_FALSE(board.ReadText(k.text, &fault)) << k.why;
    EXPECT_EQ(fault.Describe(), k.why);
    EXPECT_EQ(board, BoardRules()) << k.why << ": rows read before the fault are emptied too";
  }
}

// The board controller keeps its score within int whatever the stored score was.
class BoardPointsTest : public BoardDropFixture {};

TEST_F(BoardPointsTest, ScoreNearTheLargestIntHoldsThereAndIsSavedSo) {
  // Score and high score both start 3 below the limit, so the 11 points of the first drop would
  // take either of them past it.
  s.board->_score = INT_MAX - 3;
  s.board->_hScore = INT_MAX - 3;
  s.FillRow(3, 1, 4);
  Hand({"1:1", "1", "1"});
  DropAt(1, 3, 4);  // one cell point and a row's ten
  EXPECT_EQ(s.board->_score, INT_MAX);
  // Two more cell points on a score already at the limit must leave it there and not wrap to a
  // negative number.
  DropAt(0, 0, 0);
  EXPECT_EQ(s.board->_score, INT_MAX);
  engine::Preferences::Reset();  // what the next process reads
  EXPECT_EQ(DataManager::Score(), INT_MAX);
  EXPECT_EQ(DataManager::HScore(), INT_MAX);
}
