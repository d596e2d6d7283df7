/*
 * Builds a board scene and compares what enabling the board lays out with worked-out numbers: cell
 * size, positions, names, shades and box marks. Layout runs when the board object becomes active,
 * so a screen size or stored preference has to be set before BoardScene::Build, and a test that
 * wants another layout switches the object off and on again. Results are read straight from the
 * controller's fields and from the board's child objects, which ActiveChildren sorts by kind. The
 * remaining tests follow what else hangs on enabling: start-up, the high score and the first hand
 * of pieces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_GameController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "engine/Preferences.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

class BoardLayoutTest : public EngineFixture {
 protected:
  // The board's children by kind: cell views (named C_r_c) and box marks, active ones only.
  struct Children {
    std::vector<engine::GameObject*> views;
    std::vector<engine::GameObject*> marks;
    // Counted but not listed, so a test can require that no switched-off child is left under the
    // board.
    int inactive = 0;
  };
  static Children ActiveChildren(const BoardScene& s) {
    Children out;
    engine::GameObject* board = s.board->gameObject();
    // Looks at direct children alone; a view or mark parented deeper would be missed and the
    // counts of 81 and 9 would fail.
    for (int i = 0; i < board->childCount(); ++i) {
      engine::GameObject* child = board->GetChild(i);
      if (!child->activeSelf()) {
        ++out.inactive;
      } else if (child->GetComponent<BP_BoardCellController>() != nullptr) {
        // The cell controller component is what tells a view from a mark. Whatever else is active
        // under the board counts as a mark, so a new kind of child would break the count of nine.
        out.views.push_back(child);
      } else {
        out.marks.push_back(child);
      }
    }
    return out;
  }
};

TEST_F(BoardLayoutTest, CellSizeAndPaddingFollowTheScreen) {
  struct Case {
    int width, height;
    float cellSize, paddingLeft, paddingTop;
  };
  // The left padding is four cells left of centre: -4 * 0.45 = -1.8. The top padding is four cells
  // above the offset of 1.5: 1.5 + 4 * 0.45 = 3.3, and 1.5 + 4 * 0.5555556 = 3.7222223 on the
  // shorter screen.
  const Case cases[] = {
      {1080, 1920, 0.5555556f, -2.2222223f, 3.7222223f},  // height-bound
      {1080, 2400, 0.45f, -1.8f, 3.3f},                   // width-bound
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    FreshSession();
    // Must come before Build, because the layout takes the screen size at the moment the board is
    // enabled.
    backend->SetScreenSize(k.width, k.height);
    BoardScene s = BoardScene::Build();
    BP_GameController* b = s.board;
    // The world is 10 units high on both screens and its width follows the aspect ratio: 10 * 1080
    // / 1920 = 5.625, and 10 * 1080 / 2400 = 4.5.
    EXPECT_FLOAT_EQ(b->_screenH, 10.0f);
    EXPECT_FLOAT_EQ(b->_screenW, 10.0f * float(k.width) / float(k.height));
    EXPECT_FLOAT_EQ(b->GetCellSize(), k.cellSize);
    EXPECT_FLOAT_EQ(b->paddingLeft, k.paddingLeft);
    EXPECT_FLOAT_EQ(b->paddingTop, k.paddingTop);
    // The sprites are one world unit wide, so the scale is the cell size.
    EXPECT_FLOAT_EQ(b->_cellScale, k.cellSize);

    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        BP_BoardCellController* view = b->_cellObjs(r, c).Get();
        // ASSERT rather than EXPECT, since the lines below dereference the view.
        ASSERT_NE(view, nullptr);
        const engine::Vector3 p = view->gameObject()->position();
        EXPECT_FLOAT_EQ(p.x, k.paddingLeft + k.cellSize * float(c));
        EXPECT_FLOAT_EQ(p.y, k.paddingTop - k.cellSize * float(r));
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_FLOAT_EQ(view->gameObject()->lossyScale().x, k.cellSize);
        EXPECT_EQ(view->spriteRender->color, b->boardColor);
        // The board is centred on x = 0 and on y = offset.
        EXPECT_NEAR(b->_cellObjs(r, 8 - c)->gameObject()->position().x, -p.x, 1e-5);
      }
    }
    // Row 4 is the middle of nine, so its height is the offset itself: 3.3 - 4 * 0.45 = 1.5.
    EXPECT_NEAR(b->_cellObjs(4, 4)->gameObject()->position().y, b->offset, 1e-5);
  }
}

TEST_F(BoardLayoutTest, NamesShadesAndBoxMarks) {
  BoardScene s = BoardScene::Build();
  BP_GameController* b = s.board;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      BP_BoardCellController* view = b->_cellObjs(r, c).Get();
      EXPECT_EQ(view->gameObject()->name(), "C_" + std::to_string(r) + "_" + std::to_string(c));
      // Views have to be direct children of the board, or ActiveChildren would not find them.
      EXPECT_EQ(view->gameObject()->parent(), b->gameObject());
      // Boxes alternate like a chessboard: box b = 3 (c div 3) + r div 3.
      const int box = 3 * (c / 3) + r / 3;
      const engine::Sprite* shade = box % 2 == 0 ? s.spriteBoard : s.spriteBoard2;
      EXPECT_EQ(view->spriteOrigin, shade) << view->gameObject()->name();
      EXPECT_EQ(view->spriteRender->sprite, shade);
    }
  }
  EXPECT_EQ(b->_cellObjs(2, 7)->spriteRender->sprite, s.spriteBoard);   // box 6
  EXPECT_EQ(b->_cellObjs(4, 0)->spriteRender->sprite, s.spriteBoard2);  // box 1

  const Children children = ActiveChildren(s);
  EXPECT_EQ(children.views.size(), 81u);
  ASSERT_EQ(children.marks.size(), 9u);
  // Holds the cells that have a mark on their centre. Two marks on one cell collapse into one
  // entry, so nine marks and nine distinct cells together prove one mark per box.
  std::set<std::pair<int, int>> marked;
  for (engine::GameObject* mark : children.marks) {
    const engine::Vector3 p = mark->position();
    EXPECT_EQ(p.z, -1.0f);
    EXPECT_FLOAT_EQ(mark->lossyScale().x, b->_cellScale);
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const engine::Vector3 q = s.CellCenter(r, c);
        // Compares x and y but not z, as marks lie at a different depth. The tolerance is far
        // smaller than a cell, so a mark can match one cell at most.
        if (std::abs(q.x - p.x) < 1e-4f && std::abs(q.y - p.y) < 1e-4f) marked.insert({r, c});
      }
    }
  }
  const std::set<std::pair<int, int>> expected{{1, 1}, {1, 4}, {1, 7}, {4, 1}, {4, 4},
                                               {4, 7}, {7, 1}, {7, 4}, {7, 7}};
  EXPECT_EQ(marked, expected);
}

TEST_F(BoardLayoutTest, EveryEnablingLaysOutOneViewPerCellAndOneMarkPerBox) {
  BoardScene s = BoardScene::Build();
  engine::GameObject* boardObject = s.board->gameObject();
  // A game in progress: a filled, tinted cell and a preview.
  s.Fill(0, 0, 3);
  // childCount includes inactive children, so views that were replaced instead of reused would
  // raise it even if they were switched off.
  const int childrenBefore = boardObject->childCount();
  // Several rounds, so that a view lost or added at each enabling would add up and show.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Switching off hands the views and marks back to the pool; switching on takes them out again
    // for a new layout.
    boardObject->SetActive(false);
    boardObject->SetActive(true);
    const Children children = ActiveChildren(s);
    EXPECT_EQ(children.views.size(), 81u);
    EXPECT_EQ(children.marks.size(), 9u);
    EXPECT_EQ(children.inactive, 0);
    // The views come back from the pool: nothing new is made.
    EXPECT_EQ(boardObject->childCount(), childrenBefore);
    // Nothing may stay idle in the pool after a layout: every view and mark that was handed back
    // is in use again.
    EXPECT_EQ(SimplePool::GetStackCount(s.cellTemplate), 0);
    EXPECT_EQ(SimplePool::GetStackCount(s.markTemplate), 0);
    std::set<std::string> names;
    for (engine::GameObject* v : children.views) names.insert(v->name());
    // 81 distinct names mean that no reused view kept the name of another cell.
    EXPECT_EQ(names.size(), 81u);
    // A fresh board: every view shows its empty-cell shade with the board tint.
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        BP_BoardCellController* view = s.board->_cellObjs(r, c).Get();
        EXPECT_EQ(view->spriteRender->color, s.board->boardColor);
        EXPECT_EQ(view->spriteRender->sprite, view->spriteOrigin);
        // The model is emptied along with the views; in the first round this covers the 3 put into
        // (0, 0) above.
        EXPECT_EQ(s.board->_boardCells(r, c), 0);
      }
    }
  }
}

TEST_F(BoardLayoutTest, SetNotchMovesTheNextLayoutOnly) {
  BoardScene s = BoardScene::Build();
  BP_GameController* b = s.board;
  // Both values are taken before SetNotch, as the reference for the layout that follows.
  const float cellSize = b->GetCellSize();
  const float top = b->paddingTop;
  b->SetNotch();
  EXPECT_EQ(b->offset, 1.2f);
  EXPECT_EQ(b->paddingTop, top) << "takes effect at the next layout";
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  // The notch shifts the board without resizing it. The offset goes from 1.5 to 1.2, hence the top
  // padding drops by 0.3.
  EXPECT_EQ(b->GetCellSize(), cellSize);
  EXPECT_FLOAT_EQ(b->paddingTop, top - 0.3f);
  EXPECT_NEAR(b->_cellObjs(4, 4)->gameObject()->position().y, 1.2f, 1e-5);
}

TEST_F(BoardLayoutTest, CellViewResetBringsBackItsOwnSprite) {
  BoardScene s = BoardScene::Build();
  // Cell (4, 0) lies in box 1, whose own sprite is spriteBoard2. That differs from the spriteBoard
  // set further down, so the last check can tell the two apart.
  BP_BoardCellController* view = s.board->_cellObjs(4, 0).Get();
  const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
  view->SetSpriteAndColor(s.spriteDrop, red);
  EXPECT_EQ(view->spriteOrigin, s.spriteBoard2) << "SetSpriteAndColor keeps the own sprite";
  view->ResetColor();
  EXPECT_EQ(view->spriteRender->color, engine::Color::White());
  EXPECT_EQ(view->spriteRender->sprite, s.spriteDrop) << "ResetColor keeps the sprite shown";
  view->SetSpriteAndColor(s.spriteDrop, red);
  view->Reset();
  EXPECT_EQ(view->spriteRender->color, engine::Color::White());
  EXPECT_EQ(view->spriteRender->sprite, s.spriteBoard2);
  // Unlike SetSpriteAndColor, SetSprite also replaces the view's own sprite, which is what Reset
  // goes back to.
  view->SetSprite(s.spriteBoard);
  view->SetColor(red);
  view->Reset();
  EXPECT_EQ(view->spriteRender->sprite, s.spriteBoard) << "the sprite of the last SetSprite";
}

TEST_F(BoardLayoutTest, StartUpRunsOncePerProcessAndHighScoreIsReadAndStored) {
  // Stored before Build, because the board reads its high score while it is being enabled.
  engine::Preferences::SetInt(DataManager::HSCORE, 42);
  BoardScene s = BoardScene::Build();
  EXPECT_TRUE(Context::isInit);
  EXPECT_EQ(DataManager::NumberPlay(), 1);
  EXPECT_EQ(s.board->_hScore, 42);
  EXPECT_EQ(s.textHScore->text(), "42");

  // Written to the field directly, so the store can only learn of 700 through the disabling on the
  // next line.
  s.board->_hScore = 700;
  s.board->gameObject()->SetActive(false);
  EXPECT_EQ(DataManager::HScore(), 700) << "disabling the board stores its high score";
  s.board->gameObject()->SetActive(true);
  EXPECT_EQ(DataManager::NumberPlay(), 1) << "a second enabling does not start up again";
  EXPECT_EQ(s.textHScore->text(), "700");
}

TEST_F(BoardLayoutTest, StartSequenceDealsAndChecksWhenNothingIsSaved) {
  BoardScene s = BoardScene::Build();
  // Stops here on a wrong count, since the loop indexes patterns by slot.
  ASSERT_EQ(s.board->patterns.size(), 3u);
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_NE(s.Piece(slot), nullptr);
    EXPECT_EQ(s.Piece(slot)->GetData(), s.board->patterns[std::size_t(slot)]);
  }
  // The delayed game-over check lets every piece of the hand be picked up at 0.2 s, before
  // their slide-in ends.
  RunSeconds(0.25f);
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(s.Piece(slot)->hitArea->enabled());
}

TEST_F(BoardLayoutTest, InactiveBoardDoesNothingUntilEnabled) {
  BoardSceneOptions options;
  options.boardActive = false;
  BoardScene s = BoardScene::Build(options);
  // The grid of views has no size until the first layout, so nothing may index it before the board
  // has been enabled.
  EXPECT_EQ(s.board->_cellObjs.rows(), 0);
  EXPECT_FALSE(Context::isInit);
  s.board->gameObject()->SetActive(true);
  EXPECT_EQ(ActiveChildren(s).views.size(), 81u);
  EXPECT_EQ(s.board->patterns.size(), 3u);
}

}  // namespace
