/*
 * Checks the path from the pattern file to the groups that shapes are dealt from. ParsePatterns
 * reads text into a flat list of graded patterns, GroupPatterns sorts that list into five groups,
 * and LoadPatterns and LoadGroups do the same from a file. Damaged entries are dropped with a
 * logged error while the rest are kept, so several tests check the log together with the result.
 * One test runs over the game's real data file and will fail when a shape is added there without
 * its turned and mirrored forms. The last tests cover random draws from a group and the separate
 * pattern asset, which also has five groups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brixa/pieces/ShapeText.h"
#include "brixa/supply/BP_BlockPatternController.h"
#include "brixa/supply/PatternCatalogue.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// The build has to define BRIXA_SOURCE_DIR; with it the path does not depend on the directory the
// tests run in.
const std::string kCataloguePath = std::string(BRIXA_SOURCE_DIR) + "/data/patterns.txt";

BP_BlockPattern Graded(const char* text, int grade) {
  BP_BlockPattern p(text);
  p.score = grade;
  return p;
}

// Writes a grid the way the catalogue does, with colons between cells and newlines between rows.
// The result serves as a lookup key, so a single different character would look like a missing
// shape. Cell values must be single digits.
std::string ToText(const PieceGrid& g) {
  std::string text;
  for (int i = 0; i < g.rows; ++i) {
    if (i > 0) text += '\n';
    for (int j = 0; j < g.cols; ++j) {
      if (j > 0) text += ':';
      text += static_cast<char>('0' + g.At(i, j));
    }
  }
  return text;
}

// Rows and columns swap, and cell (i, j) comes from row rows-1-j, column i of the source.
// "1:0\n1:1" becomes "1:1\n1:0": the gap moves from the top right to the bottom right.
PieceGrid Turned(const PieceGrid& g) {  // a quarter turn clockwise
  PieceGrid t{g.cols, g.rows, std::vector<int>(g.cells.size())};
  for (int i = 0; i < t.rows; ++i) {
    for (int j = 0; j < t.cols; ++j) t.cells[std::size_t(i * t.cols + j)] = g.At(g.rows - 1 - j, i);
  }
  return t;
}

// Swaps left and right within each row, so "1:0\n1:1" becomes "0:1\n1:1". Together with the four
// turns this gives all eight orientations.
PieceGrid Mirrored(const PieceGrid& g) {
  PieceGrid m = g;
  for (int i = 0; i < g.rows; ++i) {
    for (int j = 0; j < g.cols; ++j) m.cells[std::size_t(i * g.cols + j)] = g.At(i, g.cols - 1 - j);
  }
  return m;
}

TEST(BP_BlockPattern, MadeFromATextHasGradeOne) {
  const BP_BlockPattern p("1:0\n1:1");
  EXPECT_EQ(p.score, 1);
  EXPECT_EQ(p.text, "1:0\n1:1");
}

TEST(PatternCatalogue, GroupsAFlatListByGradeInListOrder) {
  BP_BlockPatterns flat;
  flat.blockPatterns = {Graded("1", 1), Graded("1\n1", 1), Graded("1:1", 2)};
  BP_BlockPatternGroup group;
  group.listBlockGroup.resize(7);  // whatever was there before is replaced
  group.listBlockGroup[2].patterns = {"old"};
  PatternCatalogue::GroupPatterns(flat, group);
  ASSERT_EQ(group.listBlockGroup.size(), 5u);
  // Grade 1 goes to index 0, and within a group the order of the flat list is kept.
  EXPECT_EQ(group.listBlockGroup[0].patterns, (std::vector<std::string>{"1", "1\n1"}));
  EXPECT_EQ(group.listBlockGroup[1].patterns, (std::vector<std::string>{"1:1"}));
  for (int k = 2; k < 5; ++k) EXPECT_TRUE(group.listBlockGroup[std::size_t(k)].patterns.empty());
}

TEST(PatternCatalogue, PatternWithoutAGroupIsLeftOutWithAnError) {
  engine::Log::Capture log;
  BP_BlockPatterns flat;
  // Grades run from 1 to 5, so 0, 6 and -3 are dropped with an error each, while 5 lands in the
  // last group at index 4.
  flat.blockPatterns = {Graded("1", 0), Graded("1:1", 6), Graded("1", 5), Graded("1", -3)};
  BP_BlockPatternGroup group;
  PatternCatalogue::GroupPatterns(flat, group);
  ASSERT_EQ(group.listBlockGroup.size(), 5u);
  EXPECT_EQ(group.listBlockGroup[4].patterns, (std::vector<std::string>{"1"}));
  EXPECT_EQ(log.Count("has no group"), 3);
}

TEST(PatternCatalogue, ReadsEntriesAndLeavesOutDamagedOnesWithAnError) {
  engine::Log::Capture log;
  // An entry is a grade line followed by its shape rows, and a blank line, the next grade line or
  // the end of the text closes it. A comment is skipped without closing the entry. The last entry
  // has no final newline on purpose.
  const BP_BlockPatterns flat = PatternCatalogue::ParsePatterns(
      "# a comment\n"
      "grade 1\n"
      "1\n"
      "\n"
      "grade 3\r\n"  // carriage returns are tolerated
      "1:0\r\n"
      "1:1\r\n"
      "grade 2\n"  // a grade line ends the entry before it
      "1:1\n"
      "# a comment inside an entry\n"
      "1:1\n"
      "\n"
      "grade 0\n"  // no such grade
      "1\n"
      "\n"
      "grade x\n"
      "1\n"
      "grade 5\n"  // no shape
      "\n"
      "1:1\n"  // outside any entry
      "grade 4\n"
      "1:1\n"
      "1\n"  // rows of two widths
      "grade 6\n"
      "1\n"
      "grade 5\n"
      "1:1:1\n"
      "1:1:1");
  ASSERT_EQ(flat.blockPatterns.size(), 4u);
  const std::pair<int, const char*> expected[] = {
      {1, "1"}, {3, "1:0\n1:1"}, {2, "1:1\n1:1"}, {5, "1:1:1\n1:1:1"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(flat.blockPatterns[i].score, expected[i].first);
    EXPECT_EQ(flat.blockPatterns[i].text, expected[i].second);
  }
  // Positions count from 1 and include comments and blanks, so adding a row to the input above
  // shifts the expected messages after it. A malformed shape is reported at the grade line that
  // opened its entry, not at the row that is wrong.
  EXPECT_TRUE(log.Contains("line 13: \"grade 0\" is not a grade from 1 to 5"));
  EXPECT_TRUE(log.Contains("line 16: \"grade x\""));
  EXPECT_TRUE(log.Contains("line 18: the entry has no shape"));
  EXPECT_TRUE(log.Contains("line 20: a shape row outside an entry"));
  EXPECT_TRUE(log.Contains("line 21: the entry's shape is malformed"));
  EXPECT_TRUE(log.Contains("line 24: \"grade 6\""));
}

TEST(PatternCatalogue, MissingFileIsAnErrorAndLeavesFiveEmptyGroups) {
  engine::Log::Capture log;
  BP_BlockPatternGroup group;
  EXPECT_FALSE(PatternCatalogue::LoadGroups(kCataloguePath + ".missing", group));
  // Even a failed load leaves five groups, so code that indexes them by number still finds them,
  // just empty.
  EXPECT_EQ(group.listBlockGroup.size(), 5u);
  EXPECT_TRUE(log.Contains("cannot read"));
}

// The game's own catalogue: it loads cleanly, every group has shapes, every shape is well
// formed, every orientation of a shape is there exactly once and in the same grade, and the
// first grade only holds small shapes.
TEST(PatternCatalogue, GameCatalogueIsCompleteAndClosedUnderTurnsAndMirrors) {
  engine::Log::Capture log;
  BP_BlockPatterns flat;
  ASSERT_TRUE(PatternCatalogue::LoadPatterns(kCataloguePath, flat));
  BP_BlockPatternGroup group;
  ASSERT_TRUE(PatternCatalogue::LoadGroups(kCataloguePath, group));
  // The message reads the first log entry, which is evaluated when the check has failed and the
  // log is therefore not empty.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;

  std::map<std::string, int> gradeOf;
  for (const BP_BlockPattern& p : flat.blockPatterns) {
    // emplace does not overwrite, so a repeated text is noticed here, even when its second entry
    // has another grade.
    EXPECT_TRUE(gradeOf.emplace(p.text, p.score).second) << "listed twice:\n" << p.text;
  }
  int largestSoFar = 0;
  for (int k = 0; k < 5; ++k) {
    const ListGroup& g = group.listBlockGroup[std::size_t(k)];
    ASSERT_FALSE(g.patterns.empty()) << "group " << k;
    int largest = 0;
    for (const std::string& text : g.patterns) {
      SCOPED_TRACE(text);
      PieceGrid grid;
      ASSERT_TRUE(ParseShapeText(text, grid));
      // The text must come back unchanged, because the lookups below use written grids as keys
      // into a map of catalogue texts.
      EXPECT_EQ(ToText(grid), text);
      EXPECT_LE(std::max(grid.rows, grid.cols), 5);
      const int cells = static_cast<int>(std::count(grid.cells.begin(), grid.cells.end(), 1));
      largest = std::max(largest, cells);
      if (k == 0) {
        EXPECT_LE(cells, 3);
      }
      PieceGrid g2 = grid;
      // Symmetric shapes produce the same text several times and simply find the same entry again.
      // A single cell looks itself up eight times.
      for (int turn = 0; turn < 4; ++turn) {
        for (const PieceGrid& o : {g2, Mirrored(g2)}) {
          const auto it = gradeOf.find(ToText(o));
          ASSERT_NE(it, gradeOf.end()) << "missing orientation:\n" << ToText(o);
          // Groups count from 0 and grades from 1, hence k + 1.
          EXPECT_EQ(it->second, k + 1) << ToText(o);
        }
        g2 = Turned(g2);
      }
    }
    // Compares the largest shape of each group and not the smallest, so a higher grade may still
    // hold small pieces.
    EXPECT_GE(largest, largestSoFar) << "group " << k;  // grades grow with the pieces
    largestSoFar = largest;
  }
}

TEST(ListGroup, GetRandomPatternGivesEveryTextItsShare) {
  engine::Random::InitState(3);
  ListGroup one;
  one.patterns = {"1:1"};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(one.GetRandomPattern(), "1:1");

  ListGroup four;
  four.patterns = {"1", "1:1", "1\n1", "1:1:1"};
  std::map<std::string, int> count;
  // With 40000 draws the standard deviation of each share is about 0.002, so the tolerance of
  // 0.015 leaves ample room.
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) ++count[four.GetRandomPattern()];
  ASSERT_EQ(count.size(), 4u);
  for (const auto& [text, n] : count) EXPECT_NEAR(n / double(kDraws), 0.25, 0.015) << text;
}

TEST(ListGroup, EmptyGroupGivesAnEmptyTextWithAnError) {
  engine::Log::Capture log;
  const ListGroup empty;
  EXPECT_EQ(empty.GetRandomPattern(), "");
  EXPECT_TRUE(log.Contains("holds no pattern"));
}

TEST(BP_BlockPatternController, ClearDataAlwaysMakesFiveNumberedEmptyGroups) {
  // The argument does not change the number of groups: even 0, 9 and -1 give five. The asset
  // starts with two groups and one pattern, to show that old content is removed as well.
  for (int numberGroup : {0, 3, 5, 9, -1}) {
    SCOPED_TRACE(numberGroup);
    BP_BlockPatternController asset;
    asset.groups.resize(2);
    asset.groups[0].listBlockPattern.emplace_back("1");
    asset.ClearData(numberGroup);
    ASSERT_EQ(asset.groups.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(asset.groups[std::size_t(i)].numberCell, i + 1);
      EXPECT_TRUE(asset.groups[std::size_t(i)].listBlockPattern.empty());
    }
  }
}

TEST(BP_BlockPatternController, AddDataCountsGroupsFromOne) {
  engine::Log::Capture log;
  BP_BlockPatternController asset;
  // Creates the groups that AddData looks up, so it has to come first.
  asset.ClearData(5);
  asset.AddData(3, BP_BlockPattern("1:1:1"));
  asset.AddData(0, BP_BlockPattern("x"));  // no such group: ignored
  asset.AddData(6, BP_BlockPattern("y"));
  for (const BP_BlockGroup& g : asset.groups) {
    // The number passed to AddData matches numberCell, not the index. The other branch makes sure
    // that the two ignored patterns did not end up in a neighbouring group.
    if (g.numberCell == 3) {
      ASSERT_EQ(g.listBlockPattern.size(), 1u);
      EXPECT_EQ(g.listBlockPattern[0].text, "1:1:1");
    } else {
      EXPECT_TRUE(g.listBlockPattern.empty()) << g.numberCell;
    }
  }
  EXPECT_EQ(log.Count("AddData: no group"), 2);
}

}  // namespace
