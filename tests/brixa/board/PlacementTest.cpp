#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixa/board/BoardDropFixture.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/HeadlessBackend.h"

namespace {

using engine::Color;
using engine::Vector3;

class PlacementTest : public BoardDropFixture {
 protected:
  static PieceGrid Grid(const char* shape) {
    PieceGrid g;
    EXPECT_TRUE(ParseShapeText(shape, g));
    return g;
  }
  BP_BoardCellController* Previewed(std::size_t k) const {
    return s.board->listCellSprite[k].Get();
  }
};

// A screen on which every number of the layout and of the pointer's trip through screen
// pixels is exact: 576 by 1024 pixels, camera half-height 4 (128 pixels a unit), a visible
// world of 4.5 by 8, and percentages giving cells of exactly 0.5 (paddingLeft -2, paddingTop
// 3.5). Halfway positions between rows then stay exactly halfway.
class ExactPlacementTest : public PlacementTest {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    backend->SetScreenSize(576, 1024);
    BoardSceneOptions options;
    options.halfHeight = 4.0f;
    options.percentBoardSizeHorizontal = 1.0f;
    options.percentBoardSizeVertical = 0.5625f;
    Build(options);
  }
};

TEST_F(ExactPlacementTest, AnchorRoundsHalfwayToTheEvenCell) {
  ASSERT_EQ(s.board->GetCellSize(), 0.5f);
  ASSERT_EQ(s.board->paddingLeft, -2.0f);
  ASSERT_EQ(s.board->paddingTop, 3.5f);
  Hand({"1", "1", "1"});
  BP_BlockController* piece = s.Piece(1);

  // A one-cell piece is tested 0.75 above the pointer (half a cell plus 0.5).
  PointerDown(piece->gameObject()->position());
  PointerMove({0.0f, 1.5f, 0.0f});  // qr = (3.5 - 2.25) / 0.5 = 2.5
  ASSERT_EQ(piece->_posToSend.y, 2.25f);
  ASSERT_EQ(s.board->listCellSprite.size(), 1u);
  EXPECT_EQ(Previewed(0), View(2, 4));
  PointerMove({0.0f, 1.0f, 0.0f});  // qr = 3.5
  ASSERT_EQ(piece->_posToSend.y, 1.75f);
  ASSERT_EQ(s.board->listCellSprite.size(), 1u);
  EXPECT_EQ(Previewed(0), View(4, 4));
  EXPECT_TRUE(LooksEmpty(2, 4)) << "the earlier preview was taken back";
  PointerUp();
  EXPECT_NE(s.board->_boardCells(4, 4), 0);

  // The same rule on both axes, and below zero.
  struct Case {
    float q;
    int cell;  // -2: off the board
  };
  const Case cases[] = {{-1.5f, -2}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 2},
                        {6.5f, 6},   {7.5f, 8},  {8.5f, 8}, {8.51f, 9}};
  const PieceGrid one = Grid("1");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.q);
    const bool onBoard = k.cell >= 0 && k.cell <= 8;
    const Vector3 byRow{-2.0f + 0.5f * 1.0f, 3.5f - 0.5f * k.q, 0.0f};
    EXPECT_EQ(s.board->CheckBoardAtPos(byRow, one, 1, 1), onBoard);
    if (onBoard) {
      EXPECT_EQ(Previewed(0), View(k.cell, 1));
    }
    const Vector3 byColumn{-2.0f + 0.5f * k.q, 3.5f - 0.5f * 1.0f, 0.0f};
    EXPECT_EQ(s.board->CheckBoardAtPos(byColumn, one, 1, 1), onBoard);
    if (onBoard) {
      EXPECT_EQ(Previewed(0), View(1, k.cell));
    }
  }
}

TEST_F(PlacementTest, AboveTheBoardTheAnchorRowIsNegativeAndNothingShows) {
  Hand({"1:1", "1", "1"});
  BP_BlockController* piece = s.Piece(0);
  const int drops = s.SoundCount(s.soundDrop);
  const float size = s.board->GetCellSize();
  // The top-left cell's centre 0.7 of a cell above row 0: anchor row -1.
  Vector3 target = s.DragTarget(*piece, 0, 3);
  target.y += 0.7f * size;
  PointerDown(piece->gameObject()->position());
  PointerMove(target);
  EXPECT_FALSE(piece->_canDrop);
  EXPECT_TRUE(s.board->listCellSprite.empty()) << "both cells lie in row -1";
  EXPECT_TRUE(s.board->listCellEat.empty());
  EXPECT_EQ(CountTint(s.board->colorDrop), 0);
  PointerUp();
  EXPECT_EQ(piece->gameObject()->position(), piece->_originPos);
  EXPECT_EQ(s.SoundCount(s.soundDrop), drops + 1) << "a release that does not drop sounds too";
  EXPECT_EQ(CountTint(s.board->colorDrop), 0);
  EXPECT_EQ(CountTint(s.board->colorEat), 0);
  EXPECT_EQ(EmptyCells(), 81);
}

TEST_F(PlacementTest, BarBeyondTheLastColumnIsRefusedWithItsFreeCellsUntinted) {
  // Row 4 would be complete with the bar's two cells on the board: no highlight all the same.
  s.FillRow(4, 1);
  s.Fill(4, 7, 0);
  s.Fill(4, 8, 0);
  Hand({"1:1:1", "1", "1"});
  HoldAt(0, 4, 7);
  BP_BlockController* piece = s.Piece(0);
  EXPECT_FALSE(piece->_canDrop);
  ASSERT_EQ(s.board->listCellSprite.size(), 2u);
  EXPECT_EQ(Previewed(0), View(4, 7));
  EXPECT_EQ(Previewed(1), View(4, 8));
  EXPECT_TRUE(LooksEmpty(4, 7));
  EXPECT_TRUE(LooksEmpty(4, 8));
  EXPECT_TRUE(s.board->listCellEat.empty());
  EXPECT_EQ(CountTint(s.board->colorDrop), 0);
  EXPECT_EQ(CountTint(s.board->colorEat), 0);
  PointerUp();
  EXPECT_EQ(s.board->_boardCells(4, 7), 0);
  EXPECT_TRUE(s.board->listCellSprite.empty());
}

TEST_F(PlacementTest, DropWritesTheColourNumberAndAPointPerCell) {
  Hand({"1:1\n1:1", "1", "1"});
  BP_BlockController* piece = s.Piece(0);
  piece->_colorCode = 2;
  const int drops = s.SoundCount(s.soundDrop);
  DropAt(0, 6, 1);
  const std::vector<BoardCell> placed{{6, 1}, {6, 2}, {7, 1}, {7, 2}};
  EXPECT_EQ(s.board->listCellCheck, placed);
  for (const BoardCell& cell : placed) {
    EXPECT_EQ(s.board->_boardCells(cell.r, cell.c), 3);
    EXPECT_EQ(Tint(cell.r, cell.c), s.board->cellColors[2]);
    EXPECT_EQ(Shown(cell.r, cell.c), s.spriteDrop);
  }
  EXPECT_EQ(EmptyCells(), 77);
  EXPECT_EQ(s.board->_score, 4);
  EXPECT_EQ(s.textScore->text(), "4");
  EXPECT_TRUE(s.board->listCellSprite.empty());
  EXPECT_EQ(s.board->numberBlockDrop, 1);
  EXPECT_EQ(s.board->patterns, (std::vector<std::string>{"", "1", "1"}));
  EXPECT_EQ(s.SoundCount(s.soundDrop), drops + 1);
  EXPECT_EQ(CountTint(s.board->colorDrop), 0);
}

TEST_F(PlacementTest, PreviewTintsTheFitAndWhatWouldClear) {
  struct Case {
    const char* shape;
    int col;     // where the piece's left cell goes in row 5
    bool alone;  // the piece's only cell in the row
  };
  // Row 5 is full but for columns 4 and 5; column 4 and box 4 stay incomplete.
  const Case cases[] = {{"1", 4, true}, {"1:1", 4, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    FreshStart();
    Build();
    s.FillRow(5, 2);
    s.Fill(5, 4, 0);
    if (!k.alone) s.Fill(5, 5, 0);
    Hand({k.shape, "1", "1"});
    HoldAt(0, 5, k.col);
    ASSERT_TRUE(s.Piece(0)->_canDrop);
    for (int c = 0; c < 9; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(Shown(5, c), s.spriteDrop);
      const bool pieceCell = c == 4 || (!k.alone && c == 5);
      // A piece cell's own row scan leaves its column out: alone in the row, nothing else
      // highlights it; a second piece cell in the row does.
      const Color expected = pieceCell && k.alone ? s.board->colorDrop : s.board->colorEat;
      EXPECT_EQ(Tint(5, c), expected);
    }
    EXPECT_EQ(CountTint(s.board->colorEat), k.alone ? 8 : 9);

    // Moved on to a place that completes nothing: the filled cells of row 5 are untinted
    // and the empty ones show their own sprite again.
    PointerMove(s.DragTarget(*s.Piece(0), 0, 0));
    ASSERT_TRUE(s.Piece(0)->_canDrop);
    EXPECT_TRUE(s.board->listCellEat.empty());
    for (int c = 0; c < 9; ++c) {
      SCOPED_TRACE(c);
      if (s.board->_boardCells(5, c) != 0) {
        EXPECT_EQ(Tint(5, c), Color::White());
        EXPECT_EQ(Shown(5, c), s.spriteDrop);
      } else {
        EXPECT_TRUE(LooksEmpty(5, c));
      }
    }
    EXPECT_EQ(CountTint(s.board->colorEat), 0);
    EXPECT_EQ(Tint(0, 0), s.board->colorDrop);
    PointerUp();
    EXPECT_NE(s.board->_boardCells(0, 0), 0);
  }
}

TEST_F(PlacementTest, PreviewHighlightsRowsColumnsAndBoxesItWouldComplete) {
  // Column 2 full but for row 8; box 2 (rows 6 to 8, columns 0 to 2) full but for (8, 2) and
  // (8, 1); the bar "1:1" at (8, 1) completes column 2 and box 2, not row 8.
  s.FillCol(2, 1, 8);
  for (int r = 6; r <= 8; ++r) {
    for (int c = 0; c <= 2; ++c) s.Fill(r, c, r == 8 && c >= 1 ? 0 : 1);
  }
  Hand({"1:1", "1", "1"});
  HoldAt(0, 8, 1);
  ASSERT_TRUE(s.Piece(0)->_canDrop);
  // (8, 1): its column 1 is not complete, but its box is: clearing tint. (8, 2): the column
  // scan of (8, 2) leaves out its own row, yet the box highlights it.
  for (int r = 0; r < 9; ++r) EXPECT_EQ(Tint(r, 2), s.board->colorEat) << r;
  for (int r = 6; r <= 8; ++r) {
    for (int c = 0; c <= 2; ++c) EXPECT_EQ(Tint(r, c), s.board->colorEat) << r << "," << c;
  }
  // Column 2's eight other cells, then box 2's nine (two shared): a view may be listed twice.
  EXPECT_EQ(s.board->listCellEat.size(), 8u + 9u);
  EXPECT_EQ(CountTint(s.board->colorEat), 9 + 6);
  PointerUp();
}

TEST_F(PlacementTest, PreviewAfterTheBoardIsEnabledAgainLeavesRestoredCellsAlone) {
  // A drop completes row 5: its highlight stays listed until the next preview.
  s.FillRow(5, 1, 4);
  Hand({"1", "1", "1"});
  DropAt(0, 5, 4);
  ASSERT_EQ(s.board->combo, 1);
  ASSERT_FALSE(s.board->listCellEat.empty());
  // Hidden and shown again, with row 5 filled as a restored game would show it.
  s.board->gameObject()->SetActive(false);
  s.board->gameObject()->SetActive(true);
  RunSeconds(0.5f);
  s.FillRow(5, 2);
  s.SetHand({"1", "1", "1"});
  RunSeconds(0.45f);
  // The next preview has nothing of the old layout's highlight to take back.
  HoldAt(0, 0, 0);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Tint(5, c), s.board->cellColors[1]) << c;
  PointerUp();
}

TEST_F(PlacementTest, FitTestCoversTheWholeGridOnTheBoard) {
  const PieceGrid square = Grid("1:1\n1:1");
  const PieceGrid corner = Grid("0:1\n1:1");
  s.Fill(4, 4, 1);
  struct Case {
    const PieceGrid* grid;
    int r, c;
    bool fits;
  };
  const Case cases[] = {
      {&square, 8, 0, false},  // row 9 does not exist
      {&square, 7, 0, true},   {&square, 0, 8, false}, {&square, 7, 7, true},
      {&square, 3, 3, false},  // over the filled (4, 4)
      {&square, -1, 0, false}, {&corner, 3, 3, false}, {&corner, 4, 4, true},  // gap on (4, 4)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c));
    EXPECT_EQ(s.board->CheckBlockAtPos(k.r, k.c, *k.grid), k.fits);
  }
  EXPECT_TRUE(s.board->CheckBlockAtPos(0, 0, PieceGrid{})) << "a grid without rows fits";
  EXPECT_TRUE(s.board->listCellSprite.empty()) << "no view or list is touched";

  s.board->ShowBlockAvailable(4, 3, corner);
  EXPECT_EQ(Tint(4, 4), Color::Grey());
  EXPECT_EQ(Tint(5, 3), Color::Grey());
  EXPECT_EQ(Tint(5, 4), Color::Grey());
  EXPECT_NE(Tint(4, 3), Color::Grey()) << "the gap of the grid";
}

TEST_F(PlacementTest, FirstTwoDropsCheckAtOnceAndTheThirdDeals) {
  Hand({"1", "1", "1"});
  const int deals = s.SoundCount(s.soundSpawn);
  for (int slot : {1, 2}) s.Piece(slot)->SetCanSelected(false);
  DropAt(0, 0, 0);
  // The check ran in the same frame as the drop: the remaining pieces fit and are enabled.
  for (int slot : {1, 2}) EXPECT_TRUE(s.Piece(slot)->hitArea->enabled()) << slot;
  DropAt(1, 0, 1);
  EXPECT_EQ(s.board->numberBlockDrop, 2);
  DropAt(2, 0, 2);
  EXPECT_EQ(s.board->numberBlockDrop, 0);
  EXPECT_EQ(s.SoundCount(s.soundSpawn), deals + 1);
  ASSERT_EQ(s.board->patterns.size(), 3u);
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_NE(s.Piece(slot), nullptr);
    EXPECT_TRUE(s.Piece(slot)->gameObject()->activeInHierarchy());
    EXPECT_FALSE(s.board->patterns[std::size_t(slot)].empty());
  }
  EXPECT_EQ(s.board->lastBlock, nullptr);
}

}  // namespace
