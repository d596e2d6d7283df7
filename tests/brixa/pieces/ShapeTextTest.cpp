#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"

namespace {

struct WellFormed {
  const char* text;
  int rows;
  int cols;
  std::vector<int> cells;
};

TEST(ShapeText, ParsesWellFormedTexts) {
  const WellFormed cases[] = {
      {"1", 1, 1, {1}},
      {"0", 1, 1, {0}},
      {"1:0\n1:1", 2, 2, {1, 0, 1, 1}},
      {"1:1:1:1:1", 1, 5, {1, 1, 1, 1, 1}},
      {"1\n1\n1", 3, 1, {1, 1, 1}},
      {"0:1:0\n1:1:1", 2, 3, {0, 1, 0, 1, 1, 1}},
  };
  for (const WellFormed& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::Capture log;
    PieceGrid grid;
    ASSERT_TRUE(ParseShapeText(c.text, grid));
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.cols, c.cols);
    EXPECT_EQ(grid.cells, c.cells);
    EXPECT_TRUE(log.Lines().empty());
  }
  PieceGrid l;
  ASSERT_TRUE(ParseShapeText("1:0\n1:1", l));
  EXPECT_EQ(l.At(0, 1), 0);  // top right is the empty cell
  EXPECT_EQ(l.At(1, 0), 1);
}

TEST(ShapeText, RefusesMalformedTextsWithAnErrorAndLeavesTheGridEmpty) {
  const char* cases[] = {
      "",          // empty
      "\n",        // two empty rows
      "1\n",       // line feed after the last row
      "\n1",       // empty first row
      "1\n\n1",    // empty middle row
      "1:",        // empty last cell
      ":1",        // empty first cell
      "1::1",      // empty middle cell
      "1:1\n1",    // narrower row
      "1\n1:1",    // wider row
      "2",         // not 0 or 1
      "01",        // two digits
      "1:0\n1:x",  // not a digit
      "-1",        // a sign
      "1\r\n1",    // carriage return
      " 1",        // space
      "1-1",       // the generator's separator
  };
  for (const char* text : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    engine::Log::Capture log;
    PieceGrid grid;
    ASSERT_TRUE(ParseShapeText("1:1\n1:1", grid));  // a previous shape must not survive
    EXPECT_FALSE(ParseShapeText(text, grid));
    EXPECT_EQ(grid.rows, 0);
    EXPECT_EQ(grid.cols, 0);
    EXPECT_TRUE(grid.cells.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::Log::Level::Error);
    EXPECT_NE(log.Lines()[0].text.find("Malformed shape text"), std::string::npos);
  }
}

TEST(ShapeText, ErrorNamesTheTextOnOneLine) {
  engine::Log::Capture log;
  PieceGrid grid;
  EXPECT_FALSE(ParseShapeText("1:1\n1", grid));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("\"1:1\\n1\""), std::string::npos) << log.Lines()[0].text;
}

TEST(ShapeText, RefillsTheSameStorage) {
  engine::Log::Capture log;
  PieceGrid grid;
  ASSERT_TRUE(ParseShapeText("1:1:1\n1:1:1\n1:1:1", grid));
  const int* storage = grid.cells.data();
  const std::size_t capacity = grid.cells.capacity();
  for (const char* text : {"1", "1:0\n1:1", "x", "1:1:1\n0:1:0"}) {
    ParseShapeText(text, grid);
    EXPECT_EQ(grid.cells.data(), storage);
    EXPECT_EQ(grid.cells.capacity(), capacity);
  }
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.cols, 3);
}

}  // namespace
