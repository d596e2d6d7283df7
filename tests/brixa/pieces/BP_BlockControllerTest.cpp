#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/SimplePool.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector3;

// A board with a dealt hand whose delayed game-over check has already run, so that a hand set
// afterwards starts its slide-in untouched.
class BP_BlockControllerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    s = BoardScene::Build();
    RunSeconds(0.3f);
  }

  // A piece from the pool, built from a shape text into slot 1, the way the deal does it.
  BP_BlockController* MakePiece(const std::string& shape, float cellSize = 0.3f) {
    auto* piece = SimplePool::Spawn(s.board->blockController.Get());
    piece->gameObject()->SetParent(s.game, true);
    piece->cellSize = cellSize;
    piece->SetData(1, shape, {0.0f, -3.5f, 0.0f});
    return piece;
  }

  // Pointer world position as the piece sees it (after the trip through screen pixels).
  static Vector3 PointerWorld() {
    const engine::Vector2 p = engine::Input::pointerPosition();
    return engine::Camera::main()->ScreenToWorldPoint({p.x, p.y, 0.0f});
  }

  void HandThenSlideIn(const std::array<std::string, 3>& shapes) {
    s.SetHand(shapes);
    RunSeconds(0.5f);
  }

  int Filled() const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) n += s.board->_boardCells(r, c) != 0 ? 1 : 0;
    }
    return n;
  }

  engine::Log::Capture log;
  BoardScene s;
};

TEST_F(BP_BlockControllerTest, SetDataBuildsTheShapeAroundTheSlot) {
  struct Case {
    const char* shape;
    int rows, cols;
    std::vector<std::pair<int, int>> cells;  // grid cells that get a cell object, in order
  };
  const Case cases[] = {
      {"1", 1, 1, {{0, 0}}},
      {"1:1:1:1:1", 1, 5, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"1:0\n1:1", 2, 2, {{0, 0}, {1, 0}, {1, 1}}},
      {"1:1:1\n0:1:0", 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape);
    BP_BlockController* piece = MakePiece(k.shape);
    const float size = piece->cellSize;
    EXPECT_EQ(piece->GetData(), k.shape);
    EXPECT_EQ(piece->_row, k.rows);
    EXPECT_EQ(piece->_col, k.cols);
    ASSERT_EQ(piece->GetValue().rows, k.rows);
    ASSERT_EQ(piece->GetValue().cols, k.cols);
    EXPECT_EQ(piece->GetValue().cells.size(), std::size_t(k.rows * k.cols));
    EXPECT_FLOAT_EQ(piece->_paddingTop, (k.rows * 0.5f - 0.5f) * size);
    EXPECT_FLOAT_EQ(piece->_paddingLeft, (0.5f - k.cols * 0.5f) * size);
    EXPECT_FLOAT_EQ(piece->_cellScale, size);  // the cell sprite is one unit wide
    EXPECT_EQ(piece->gameObject()->position(), (Vector3{0.0f, piece->startPosY, 0.0f}));
    EXPECT_EQ(piece->_originPos, (Vector3{0.0f, -3.5f, 0.0f}));
    EXPECT_EQ(piece->id, 1);
    EXPECT_GE(piece->_colorCode, 0);
    EXPECT_LT(piece->_colorCode, int(s.board->cellColors.size()));

    ASSERT_EQ(piece->listCell.size(), k.cells.size());
    ASSERT_EQ(piece->listCellSprite.size(), k.cells.size());
    EXPECT_EQ(piece->gameObject()->childCount(), int(k.cells.size()));
    for (std::size_t n = 0; n < k.cells.size(); ++n) {
      const auto [i, j] = k.cells[n];
      engine::GameObject* cell = piece->listCell[n].Get();
      EXPECT_EQ(cell->parent(), piece->gameObject());
      EXPECT_TRUE(cell->activeSelf());
      // Centred on the slot: the shape's bounding box is centred on the piece.
      const Vector3 local = cell->localPosition();
      EXPECT_FLOAT_EQ(local.x, (j - (k.cols - 1) * 0.5f) * size);
      EXPECT_FLOAT_EQ(local.y, ((k.rows - 1) * 0.5f - i) * size);
      EXPECT_EQ(local.z, 0.0f);
      EXPECT_FLOAT_EQ(cell->lossyScale().x, size);
      EXPECT_EQ(piece->listCellSprite[n].Get(), cell->GetComponent<engine::SpriteDisplay>());
      EXPECT_EQ(piece->listCellSprite[n]->color,
                s.board->cellColors[std::size_t(piece->_colorCode)]);
    }
  }
}

TEST_F(BP_BlockControllerTest, HitBoxIsOneAndAHalfAcrossTwiceUpAndBounded) {
  struct Case {
    const char* shape;
    float cellSize;
    engine::Vector2 box;
  };
  const Case cases[] = {
      {"1", 0.3f, {1.2f, 1.2f}},           // 0.45 and 0.6, raised to the minimum
      {"1", 1.0f, {1.5f, 2.0f}},           // one factor across, another up and down
      {"1:1:1:1:1", 0.5f, {3.75f, 1.2f}},  // the height 1.0 is raised
      {"1:1:1:1:1", 1.0f, {5.0f, 2.0f}},   // the width 7.5 is cut
      {"1\n1\n1\n1\n1", 1.0f, {1.5f, 5.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shape) + " at " + std::to_string(k.cellSize));
    BP_BlockController* piece = MakePiece(k.shape, k.cellSize);
    EXPECT_FLOAT_EQ(piece->size.x, k.box.x);
    EXPECT_FLOAT_EQ(piece->size.y, k.box.y);
    EXPECT_EQ(piece->hitBox->size, piece->size);
    EXPECT_EQ(piece->hitArea, piece->hitBox);
  }
}

TEST_F(BP_BlockControllerTest, PieceBackFromThePoolShowsOnlyItsNewShape) {
  BP_BlockController* piece = MakePiece("1:1:1\n1:1:1");
  engine::GameObject* object = piece->gameObject();
  std::vector<engine::GameObject*> oldCells;
  for (const auto& cell : piece->listCell) oldCells.push_back(cell.Get());
  const int freeBefore = SimplePool::GetStackCount(s.pieceCellTemplate);

  // A new deal over the unplaced piece: shown, given back, handed out again.
  object->SetActive(true);
  SimplePool::Despawn(object);
  ASSERT_EQ(SimplePool::Spawn(s.pieceTemplate), object);
  piece->SetData(0, "1:1", {-1.8f, -3.5f, 0.0f});

  EXPECT_EQ(object->childCount(), 2);
  EXPECT_EQ(piece->listCell.size(), 2u);
  // Six given back, two taken again: the old cells did not leak and none was made anew.
  EXPECT_EQ(SimplePool::GetStackCount(s.pieceCellTemplate), freeBefore + 4);
  int detachedFree = 0;
  for (engine::GameObject* cell : oldCells) {
    if (cell->parent() == nullptr && !cell->activeSelf()) ++detachedFree;
  }
  EXPECT_EQ(detachedFree, 4);
}

TEST_F(BP_BlockControllerTest, MalformedShapeBuildsNothing) {
  BP_BlockController* piece = MakePiece("1:1\n1:1");
  for (const char* bad : {"1:x", "1:1\n1", "", "1::1", "1:1\n", "2"}) {
    SCOPED_TRACE(bad);
    log.Clear();
    piece->SetData(2, bad, {1.8f, -3.5f, 0.0f});
    EXPECT_TRUE(log.Contains("Malformed shape text"));
    EXPECT_EQ(piece->GetData(), bad);
    EXPECT_EQ(piece->GetValue().rows, 0);
    EXPECT_EQ(piece->GetValue().cols, 0);
    EXPECT_TRUE(piece->GetValue().cells.empty());
    EXPECT_EQ(piece->_row, 0);
    EXPECT_EQ(piece->_col, 0);
    EXPECT_TRUE(piece->listCell.empty());
    EXPECT_TRUE(piece->listCellSprite.empty());
    EXPECT_EQ(piece->gameObject()->childCount(), 0) << "the cells of the last shape went back";
  }
}

TEST_F(BP_BlockControllerTest, SlideInAtTenUnitsPerSecondThenHitAreaOn) {
  s.SetHand({"", "1", ""});
  BP_BlockController* piece = s.Piece(1);
  engine::GameObject* object = piece->gameObject();
  EXPECT_FALSE(piece->hitArea->enabled());
  EXPECT_EQ(object->position().y, -6.5f);
  Step(9);  // 0.15 s
  EXPECT_NEAR(object->position().y, -5.0f, 1e-4);
  EXPECT_FALSE(piece->hitArea->enabled());
  Step(9);  // 0.3 s: three units covered
  EXPECT_NEAR(object->position().y, -3.5f, 1e-4);
  Step(3);  // 0.35 s: landed exactly on the slot, still in its slide-in time
  EXPECT_EQ(object->position(), piece->_originPos);
  EXPECT_FALSE(piece->hitArea->enabled());
  EXPECT_FALSE(piece->_isEnable);
  Step(6);  // 0.45 s
  EXPECT_TRUE(piece->hitArea->enabled());
  EXPECT_TRUE(piece->_isEnable);
}

TEST_F(BP_BlockControllerTest, SlotFartherThanTheSlideJumpsAtTheEnd) {
  s.SetHand({"1", "", ""});
  BP_BlockController* piece = s.Piece(0);
  piece->startPosY = -12.0f;  // 8.5 units below its slot
  piece->SetData(0, "1", s.board->blockPos[0]);
  engine::GameObject* object = piece->gameObject();
  Step(21);  // 0.35 s
  EXPECT_NEAR(object->position().y, -8.5f, 1e-4);
  EXPECT_FALSE(piece->hitArea->enabled());
  Step(9);  // 0.5 s
  EXPECT_EQ(object->position(), piece->_originPos);
  EXPECT_TRUE(piece->hitArea->enabled());
}

TEST_F(BP_BlockControllerTest, HeldPieceHangsAboveTheFingerAndTestsItsTopLeftCell) {
  HandThenSlideIn({"", "1:1:1\n1:1:1", ""});
  BP_BlockController* piece = s.Piece(1);
  const float c = s.board->GetCellSize();
  PointerDown(piece->gameObject()->position());
  EXPECT_EQ(s.board->currentBlock, piece);
  EXPECT_TRUE(piece->_isSelected);
  const float r = c / piece->cellSize;
  const Vector3 scale = piece->gameObject()->localScale();
  EXPECT_FLOAT_EQ(scale.x, 0.7f * r);
  EXPECT_FLOAT_EQ(scale.y, 0.7f * r);
  EXPECT_FLOAT_EQ(scale.z, r);
  // Drawn at 0.7 of a board cell.
  EXPECT_NEAR(piece->listCell[0]->lossyScale().x, 0.7f * c, 1e-5);

  PointerMove({0.3f, -0.5f, 0.0f});
  const Vector3 p = PointerWorld();
  const Vector3 at = piece->gameObject()->position();
  EXPECT_FLOAT_EQ(at.x, p.x);
  EXPECT_FLOAT_EQ(at.y, p.y + c + 0.5f);
  EXPECT_FLOAT_EQ(piece->_posToSend.x, p.x - c);
  EXPECT_FLOAT_EQ(piece->_posToSend.y, p.y + c + 0.5f + 0.5f * c);
  EXPECT_TRUE(piece->_canDrop);
  // The preview shows where the top-left cell would land.
  ASSERT_EQ(s.board->listCellSprite.size(), 6u);
  PointerUp();
}

TEST_F(BP_BlockControllerTest, ReleaseWhereItFitsDropsAndGivesTheCellsBack) {
  HandThenSlideIn({"1:1\n1:1", "1", "1"});
  BP_BlockController* piece = s.Piece(0);
  const int colorCode = piece->_colorCode;
  const int freeBefore = SimplePool::GetStackCount(s.pieceCellTemplate);
  Drag(piece->gameObject()->position(), s.DragTarget(*piece, 3, 2));

  EXPECT_FALSE(piece->gameObject()->activeSelf());
  EXPECT_EQ(piece->gameObject()->localScale(), Vector3::One());
  EXPECT_TRUE(piece->listCell.empty());
  EXPECT_EQ(piece->gameObject()->childCount(), 0);
  EXPECT_EQ(SimplePool::GetStackCount(s.pieceCellTemplate), freeBefore + 4);
  EXPECT_EQ(s.board->currentBlock, nullptr);
  // The board got the colour and the slot.
  EXPECT_EQ(s.board->lastBlock, piece);
  EXPECT_EQ(s.board->patterns[0], "");
  for (int r = 3; r <= 4; ++r) {
    for (int c = 2; c <= 3; ++c) EXPECT_EQ(s.board->_boardCells(r, c), colorCode + 1);
  }
  EXPECT_EQ(Filled(), 4);
}

TEST_F(BP_BlockControllerTest, ReleaseWhereItDoesNotFitSnapsBack) {
  HandThenSlideIn({"1:1:1", "", ""});
  BP_BlockController* piece = s.Piece(0);
  const int drops = s.SoundCount(s.soundDrop);
  s.Fill(6, 4, 1);
  // Over a filled cell, then released: back to the slot at scale 1, the preview cleared.
  Drag(piece->gameObject()->position(), s.DragTarget(*piece, 6, 3));
  EXPECT_TRUE(piece->gameObject()->activeSelf());
  EXPECT_EQ(piece->gameObject()->position(), piece->_originPos);
  EXPECT_EQ(piece->gameObject()->localScale(), Vector3::One());
  EXPECT_EQ(s.SoundCount(s.soundDrop), drops + 1);
  EXPECT_TRUE(s.board->listCellSprite.empty());
  EXPECT_EQ(Filled(), 1);
  // Pressed and released without a drag frame: nothing was tested, so nothing drops.
  PointerDown(piece->gameObject()->position());
  PointerUp();
  EXPECT_TRUE(piece->gameObject()->activeSelf());
  EXPECT_EQ(piece->gameObject()->position(), piece->_originPos);
  EXPECT_EQ(Filled(), 1);
}

TEST_F(BP_BlockControllerTest, GreyedPieceCannotBePickedUpUntilItFitsAgain) {
  HandThenSlideIn({"1", "", ""});
  BP_BlockController* piece = s.Piece(0);
  piece->SetCanSelected(false);
  EXPECT_FALSE(piece->hitArea->enabled());
  for (const auto& sprite : piece->listCellSprite) EXPECT_EQ(sprite->color, engine::Color::Grey());
  PointerDown(piece->gameObject()->position());
  EXPECT_EQ(s.board->currentBlock, nullptr);
  EXPECT_FALSE(piece->_isSelected);
  PointerUp();

  piece->SetCanSelected(true);
  for (const auto& sprite : piece->listCellSprite) {
    EXPECT_EQ(sprite->color, engine::Color::White());
  }
  PointerDown(piece->gameObject()->position());
  EXPECT_EQ(s.board->currentBlock, piece);
  PointerUp();
}

TEST_F(BP_BlockControllerTest, GreyedWhileSlidingGetsItsHitAreaBackButStaysGrey) {
  s.SetHand({"1:1", "1", "1"});
  BP_BlockController* piece = s.Piece(0);
  RunSeconds(0.2f);
  piece->SetCanSelected(false);  // the check 0.2 s after a deal found no place
  RunSeconds(0.25f);
  EXPECT_TRUE(piece->hitArea->enabled());
  for (const auto& sprite : piece->listCellSprite) EXPECT_EQ(sprite->color, engine::Color::Grey());

  // It can be picked up, and it drops only where the placement test says it fits.
  s.FillRow(0, 2, 8);
  Drag(piece->gameObject()->position(), s.DragTarget(*piece, 0, 7));
  EXPECT_TRUE(piece->gameObject()->activeSelf());
  EXPECT_EQ(s.board->_boardCells(0, 8), 0);
  Drag(piece->gameObject()->position(), s.DragTarget(*piece, 1, 7));
  EXPECT_FALSE(piece->gameObject()->activeSelf());
  EXPECT_NE(s.board->_boardCells(1, 7), 0);
  EXPECT_NE(s.board->_boardCells(1, 8), 0);
}

TEST_F(BP_BlockControllerTest, OnlyOnePieceIsHeldAtATime) {
  HandThenSlideIn({"1", "1", "1"});
  BP_BlockController* first = s.Piece(0);
  BP_BlockController* second = s.Piece(2);
  PointerDown(first->gameObject()->position());
  ASSERT_EQ(s.board->currentBlock, first);
  // A second press, by the pointer or by a second finger's hit on the other piece: ignored.
  backend->PointerDown(engine::HeadlessBackend::WorldToScreen(second->gameObject()->position()));
  Step();
  second->OnSelectBlock();
  EXPECT_FALSE(second->_isSelected);
  EXPECT_EQ(s.board->currentBlock, first);
  second->OnUnSelectBlock();  // a release on a piece that is not held changes nothing
  EXPECT_EQ(s.board->currentBlock, first);
  PointerUp();
  EXPECT_EQ(s.board->currentBlock, nullptr);

  PointerDown(second->gameObject()->position());
  EXPECT_EQ(s.board->currentBlock, second);
  PointerUp();
}

TEST_F(BP_BlockControllerTest, HeldPieceTakenAwayLetsGoOfTheBoard) {
  HandThenSlideIn({"1", "1", ""});
  BP_BlockController* held = s.Piece(0);
  PointerDown(held->gameObject()->position());
  PointerMove({0.0f, 0.0f, 0.0f});
  ASSERT_EQ(s.board->currentBlock, held);
  SimplePool::Despawn(held->gameObject());
  EXPECT_EQ(s.board->currentBlock, nullptr);
  EXPECT_FALSE(held->_isSelected);
  EXPECT_EQ(held->gameObject()->localScale(), Vector3::One());
  PointerUp();
  BP_BlockController* other = s.Piece(1);
  PointerDown(other->gameObject()->position());
  EXPECT_EQ(s.board->currentBlock, other);
  PointerUp();
}

}  // namespace
