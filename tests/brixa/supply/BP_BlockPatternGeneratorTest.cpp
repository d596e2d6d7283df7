/*
 * Checks how piece shapes are generated from walks over a grid. GenerateNextString lists walks as
 * strings of direction digits, ConvertToArray turns one walk into a cropped grid, and
 * GetBlockString writes that grid as text. SaveData fills the pattern asset with the resulting
 * shapes, grouped by cell count, so the asset has to be attached to the generator first. The
 * generator keeps state between calls, such as the bounds of the walk it converted last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brixa/supply/BP_BlockPatternGenerator.h"
#include "engine/Expect.h"
#include "engine/Log.h"

namespace {

class BP_BlockPatternGeneratorTest : public testing::Test {
 protected:
  BP_BlockPatternGeneratorTest() {
    generator.blockPatterns = std::make_shared<BP_BlockPatternController>();
  }

  // Groups are counted from 1 here, and 0 would wrap to a huge index. The texts are copies, so a
  // list taken before a second SaveData can be compared with the new content.
  std::vector<std::string> Texts(int group) const {
    std::vector<std::string> texts;
    for (const BP_BlockPattern& p :
         generator.blockPatterns->groups[std::size_t(group - 1)].listBlockPattern) {
      texts.push_back(p.text);
    }
    return texts;
  }

  BP_BlockPatternGenerator generator;
};

TEST_F(BP_BlockPatternGeneratorTest, WalksNeverStepStraightBack) {
  // The first step has four choices and each later one three, as the reverse of the last step is
  // left out: 4, 12, 36, 108. Depth 0 gives the same number as depth 1.
  const std::size_t sizes[] = {4, 4, 12, 36, 108};
  for (int depth = 0; depth <= 4; ++depth) {
    EXPECT_EQ(generator.GenerateNextString(depth).size(), sizes[depth]) << depth;
  }
  EXPECT_EQ(generator.GenerateNextString(1), (std::vector<std::string>{"1", "2", "3", "4"}));
  // The pairs 13, 31, 24 and 42 are missing, so 1 and 3 are opposite directions, as are 2 and 4.
  EXPECT_EQ(generator.GenerateNextString(2),
            (std::vector<std::string>{"11", "12", "14", "21", "22", "23", "32", "33", "34", "41",
                                      "43", "44"}));
}

TEST_F(BP_BlockPatternGeneratorTest, ConvertToArrayCropsTheWalkToItsCells) {
  using D = DIRECTION;
  struct Case {
    std::vector<DIRECTION> walk;
    const char* text;
  };
  // The crop moves the smallest row and column to 0. Left, left, down visits (0,0), (0,-1), (0,-2)
  // and (1,-2), so the top row is full and the cell below sits at its left end. Values outside the
  // four directions leave the position where it is.
  const Case cases[] = {
      {{D::RIGHT, D::DOWN}, "1-1\n0-1"},
      {{D::RIGHT, D::DOWN, D::LEFT, D::TOP}, "1-1\n1-1"},  // back to the start: the full square
      {{D::TOP, D::TOP}, "1\n1\n1"},
      {{D::LEFT, D::TOP, D::RIGHT}, "1-1\n1-1"},
      {{D::LEFT, D::LEFT, D::DOWN}, "1-1-1\n1-0-0"},
      {{}, "1"},
      {{static_cast<DIRECTION>(0), static_cast<DIRECTION>(7), D::RIGHT}, "1-1"},  // no move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PieceGrid& grid = generator.ConvertToArray(c.walk);
    EXPECT_EQ(BP_BlockPatternGenerator::GetBlockString(grid), c.text);
  }
  const PieceGrid& bar = generator.ConvertToArray({D::TOP, D::TOP});
  EXPECT_EQ(bar.rows, 3);
  EXPECT_EQ(bar.cols, 1);
  // The bounds are relative to the start cell at row 0, and going up lowers the row: -2 to 0 gives
  // the three rows.
  EXPECT_EQ(generator.minR, -2);
  EXPECT_EQ(generator.maxR, 0);
}

TEST_F(BP_BlockPatternGeneratorTest, SaveDataListsEveryWalkableShapeOnceByCellCount) {
  generator.SaveData();
  const auto& groups = generator.blockPatterns->groups;
  ASSERT_EQ(groups.size(), 5u);
  // Turned and mirrored shapes count separately. Four cells allow 19 such shapes, less the 4 turns
  // of the T, which gives 15. Five cells allow 63, less 21 that no single walk can cover, which
  // gives 42.
  const std::size_t counts[] = {1, 2, 6, 15, 42};
  std::set<std::string> all;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(groups[std::size_t(n - 1)].numberCell, n);
    const std::vector<std::string> texts = Texts(n);
    EXPECT_EQ(texts.size(), counts[n - 1]);
    for (const std::string& text : texts) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '1'), n) << text;
      // The set spans all groups, so a shape may not turn up under two cell counts either.
      EXPECT_TRUE(all.insert(text).second) << text;
    }
    for (const BP_BlockPattern& p : groups[std::size_t(n - 1)].listBlockPattern)
      EXPECT_EQ(p.score, 1);
  }
  EXPECT_EQ(Texts(1), std::vector<std::string>{"1"});
  EXPECT_EQ(Texts(2), (std::vector<std::string>{"1-1", "1\n1"}));
  // No walk covers the T of four or the plus without revisiting a cell.
  const std::vector<std::string> four = Texts(4);
  EXPECT_EQ(std::count(four.begin(), four.end(), "1-1-1\n0-1-0"), 0);
  const std::vector<std::string> five = Texts(5);
  EXPECT_EQ(std::count(five.begin(), five.end(), "0-1-0\n1-1-1\n0-1-0"), 0);
  EXPECT_EQ(std::count(five.begin(), five.end(), "1-1-1-1-1"), 1);
  // The single cell is not in this list, so its sum starts with group 2.
  EXPECT_EQ(generator.listBlockString.size(), 2u + 6u + 15u + 42u);
}

TEST_F(BP_BlockPatternGeneratorTest, SaveDataAgainGivesTheSameContent) {
  generator.SaveData();
  std::vector<std::vector<std::string>> first;
  for (int n = 1; n <= 5; ++n) first.push_back(Texts(n));
  generator.SaveData();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Texts(n), first[std::size_t(n - 1)]);
}

// A generator without its asset is wired wrong: a release build reports it and fills nothing.
TEST(BP_BlockPatternGenerator, SaveDataWithoutAnAssetIsAWiringFault) {
  // The setting is shared by the whole process, so the old value is put back at the end. The check
  // in between is an EXPECT, which does not leave the test early and skip that.
  const bool stops = engine::Expect::StopsOnFault();
  engine::Expect::SetStopOnFault(false);
  engine::Log::Capture log;
  BP_BlockPatternGenerator generator;
  generator.SaveData();
  EXPECT_TRUE(log.Contains("no pattern asset"));
  engine::Expect::SetStopOnFault(stops);
}

}  // namespace
