#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brixa/board/BoardDropFixture.h"
#include "common/DataManager.h"
#include "engine/Preferences.h"
#include "engine/Time.h"

namespace {

using engine::Color;

class ClearingTest : public BoardDropFixture {
 protected:
  // A one-cell piece in slot 0 (the other slots keep the hand from being dealt again).
  void OneCellHand() { Hand({"1", "1", "1"}); }

  // Row r full but for column c, then a one-cell drop on (r, c): one completed row.
  void ClearRowWithOneCell(int r, int c = 4) {
    s.FillRow(r, 1, c);
    OneCellHand();
    DropAt(0, r, c);
  }

  void HidePanels() {
    s.panelHighScore->SetActive(false);
    s.panelCombo->gameObject()->SetActive(false);
    for (BP_PanelCombo* p : s.panelTurnCount) p->gameObject()->SetActive(false);
    s.textPoint->gameObject()->SetActive(false);
  }
  // Which streak panel is shown: -1 for none.
  int StreakPanelShown() const {
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
      if (s.panelTurnCount[std::size_t(i)]->gameObject()->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two streak panels at once";
        shown = i;
      }
    }
    return shown;
  }
};

TEST_F(ClearingTest, PointsTableAndBeyondIt) {
  const std::pair<int, int> cases[] = {{-1, 0},  {0, 0},   {1, 10},  {2, 30},  {3, 50},
                                       {4, 100}, {5, 150}, {6, 200}, {7, 250}, {19, 850}};
  for (const auto& [completed, points] : cases) {
    EXPECT_EQ(s.board->ClearingPoints(completed), points) << completed;
  }
}

TEST_F(ClearingTest, DropThatCompletesNothingScoresItsCellsOnly) {
  s.board->numberTurn = 3;
  OneCellHand();
  const int scores = s.SoundCount(s.soundScore);
  DropAt(0, 2, 2);
  EXPECT_EQ(s.board->combo, 0);
  EXPECT_EQ(s.board->_score, 1);
  EXPECT_EQ(s.board->numberTurn, 0) << "the streak starts over";
  EXPECT_FALSE(s.textPoint->gameObject()->activeSelf());
  EXPECT_EQ(s.SoundCount(s.soundScore), scores);
  EXPECT_TRUE(s.board->listCellScore.empty());
  EXPECT_EQ(s.textScore->text(), "1");
  EXPECT_EQ(s.textScoreGameOver->text(), "1");
}

TEST_F(ClearingTest, RowAndBoxSharingCellsAreEachCounted) {
  // Row 3 and box 4 (rows 3 to 5, columns 3 to 5) full but for (3, 4).
  s.FillRow(3, 1, 4);
  for (int r = 3; r <= 5; ++r) {
    for (int c = 3; c <= 5; ++c) {
      if (r != 3 || c != 4) s.Fill(r, c, 1);
    }
  }
  OneCellHand();
  const int colorCode = s.Piece(0)->_colorCode;
  const int scores = s.SoundCount(s.soundScore);
  DropAt(0, 3, 4);

  EXPECT_EQ(s.board->combo, 2);
  EXPECT_EQ(s.board->_score, 1 + 30);
  EXPECT_TRUE(s.textPoint->gameObject()->activeSelf());
  EXPECT_EQ(s.textPoint->text(), "+30");
  EXPECT_TRUE(s.panelCombo->gameObject()->activeSelf());
  EXPECT_EQ(s.panelCombo->textCombo->text(), "2");
  EXPECT_EQ(s.SoundCount(s.soundScore), scores + 1);
  EXPECT_EQ(s.board->listCellScore.size(), 18u);
  std::set<std::pair<int, int>> distinct;
  for (const BoardCell& cell : s.board->listCellScore) distinct.insert({cell.r, cell.c});
  EXPECT_EQ(distinct.size(), 15u);
  // Emptied in the model at once; every other cell was empty already.
  EXPECT_EQ(EmptyCells(), 81);
  // The views still show the drop until their clearing steps: the filled cells untinted,
  // the piece's cell in its colour.
  EXPECT_EQ(Tint(3, 4), s.board->cellColors[std::size_t(colorCode)]);
  EXPECT_EQ(Tint(3, 0), Color::White());
  EXPECT_EQ(Shown(3, 0), s.spriteDrop);

  EXPECT_EQ(Streaks(), 1);
  engine::GameObject* streak = FirstStreak();
  ASSERT_NE(streak, nullptr);
  const engine::Vector3 a = s.CellCenter(3, 4);
  const engine::Vector3 b = s.CellCenter(3, 5);
  EXPECT_NEAR(streak->position().x, (a.x + b.x) * 0.5f, 1e-5);
  EXPECT_NEAR(streak->position().y, a.y, 1e-5);
  EXPECT_EQ(streak->rotation().degrees, 0.0f);

  RunSeconds(0.65f);
  for (const auto& [r, c] : distinct) EXPECT_TRUE(LooksEmpty(r, c)) << r << "," << c;
  const std::vector<engine::ParticleBurst*> bursts = Bursts();
  ASSERT_EQ(bursts.size(), 18u) << "nine for the box and nine for the row";
  int inPieceColour = 0;
  for (engine::ParticleBurst* burst : bursts) {
    EXPECT_GT(burst->playCount(), 0);
    if (burst->startColor == s.board->cellColors[std::size_t(colorCode)]) {
      ++inPieceColour;
      EXPECT_NEAR(burst->gameObject()->position().x, a.x, 1e-5);
    } else {
      EXPECT_EQ(burst->startColor, Color::White());
    }
  }
  // The box reaches (3, 4) first, at 0.1 s, in the piece's colour; the row at 0.25 s finds
  // it reset already.
  EXPECT_EQ(inPieceColour, 1);
}

TEST_F(ClearingTest, TwoRowsAndAColumnScoreFifty) {
  // A bar of five down column 4 from row 2 completes rows 2 and 6 and column 4.
  s.FillRow(2, 1, 4);
  s.FillRow(6, 1, 4);
  for (int r : {0, 1, 7, 8}) s.Fill(r, 4, 1);
  Hand({"1\n1\n1\n1\n1", "1", "1"});
  DropAt(0, 2, 4);
  EXPECT_EQ(s.board->combo, 3);
  EXPECT_EQ(s.board->_score, 5 + 50);
  EXPECT_EQ(s.board->listCellScore.size(), 27u);
  EXPECT_EQ(EmptyCells(), 81);
  EXPECT_EQ(Streaks(), 3);
  RunSeconds(0.65f);
  EXPECT_EQ(Bursts().size(), 27u);
}

TEST_F(ClearingTest, SixOrMoreAtOnceScoreBeyondTheTable) {
  // A square on rows 2 and 3, columns 2 and 3 completes both rows, both columns, box 0 (top
  // left) and box 4 (the centre): six at once.
  for (int i : {2, 3}) {
    s.FillRow(i, 1);
    s.FillCol(i, 1);
  }
  for (int r = 2; r <= 3; ++r) {
    for (int c = 2; c <= 3; ++c) s.Fill(r, c, 0);
  }
  for (int r = 0; r <= 1; ++r) {
    for (int c = 0; c <= 1; ++c) s.Fill(r, c, 1);
  }
  for (int r = 4; r <= 5; ++r) {
    for (int c = 4; c <= 5; ++c) s.Fill(r, c, 1);
  }
  Hand({"1:1\n1:1", "1", "1"});
  DropAt(0, 2, 2);
  EXPECT_EQ(s.board->combo, 6);
  EXPECT_EQ(s.board->_score, 4 + 200);
  EXPECT_EQ(s.textPoint->text(), "+200");
  EXPECT_EQ(s.panelCombo->textCombo->text(), "6");
  EXPECT_EQ(EmptyCells(), 81);
  // A streak along each row and column, the column ones turned a quarter.
  EXPECT_EQ(Streaks(), 4);
  int turned = 0;
  for (engine::SpriteDisplay* d : engine::FindObjectsOfType<engine::SpriteDisplay>()) {
    if (d->gameObject()->name().rfind("EffectLine", 0) != 0) continue;
    const engine::Vector3 p = d->gameObject()->position();
    if (d->gameObject()->rotation().degrees == 90.0f) {
      ++turned;
      // Half a cell below the column's centre.
      EXPECT_NEAR(p.y, s.board->paddingTop - 4.5f * s.board->GetCellSize(), 1e-5);
    } else {
      EXPECT_NEAR(p.x, s.board->paddingLeft + 4.5f * s.board->GetCellSize(), 1e-5);
    }
  }
  EXPECT_EQ(turned, 2);
}

TEST_F(ClearingTest, StreakPanelsFollowConsecutiveClearingDrops) {
  // C clears a row, N clears nothing.
  const char* drops = "CCCCCNCC";
  const int expected[] = {-1, 0, 1, 2, 2, -1, -1, 0};
  for (int k = 0; drops[k] != '\0'; ++k) {
    SCOPED_TRACE(k);
    HidePanels();
    if (drops[k] == 'C') {
      ClearRowWithOneCell(k % 9);
    } else {
      OneCellHand();
      DropAt(0, 8, 8);
    }
    EXPECT_EQ(StreakPanelShown(), expected[k]);
    EXPECT_FALSE(s.panelCombo->gameObject()->activeSelf()) << "one completed row: no combo";
    RunSeconds(0.65f);
    s.Fill(8, 8, 0);
  }
}

TEST_F(ClearingTest, HighScorePanelShowsOncePerGameAndOnlyAboveAHundred) {
  struct Step {
    int scoreBefore;
    bool panel;
  };
  struct Case {
    int storedHighScore;
    std::vector<Step> steps;  // each step: a one-row clearing drop (11 points)
  };
  const Case cases[] = {
      {500, {{490, true}, {501, false}, {540, false}}},
      {95, {{90, false}, {101, true}, {112, false}}},
      {0, {{0, false}, {50, false}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.storedHighScore);
    FreshStart();
    engine::Preferences::SetInt(DataManager::HSCORE, k.storedHighScore);
    Build();
    ASSERT_EQ(s.board->_hScore, k.storedHighScore);
    int row = 0;
    for (const Step& step : k.steps) {
      SCOPED_TRACE(step.scoreBefore);
      HidePanels();
      s.board->_score = step.scoreBefore;
      ClearRowWithOneCell(row++);
      const int score = step.scoreBefore + 11;
      EXPECT_EQ(s.board->_score, score);
      EXPECT_EQ(s.panelHighScore->activeSelf(), step.panel);
      const int high = std::max(score, k.storedHighScore);
      EXPECT_EQ(s.board->_hScore, high);
      EXPECT_EQ(DataManager::HScore(), high) << "stored at once";
      RunSeconds(0.5f);
    }
  }
  // A drop that clears nothing can lift the high score with its cell points alone.
  FreshStart();
  Build();
  OneCellHand();
  DropAt(0, 0, 0);
  EXPECT_EQ(DataManager::HScore(), 1);
  EXPECT_EQ(s.textHScore->text(), "1");
}

TEST_F(ClearingTest, ViewsEmptyCellByCellAfterTheModel) {
  ClearRowWithOneCell(0, 4);
  // The model is empty at once, the views one cell per 0.05 s.
  for (int c = 0; c < 9; ++c) EXPECT_EQ(s.board->_boardCells(0, c), 0);
  for (int c = 0; c < 9; ++c) EXPECT_FALSE(LooksEmpty(0, c)) << c;
  // The streak of row 0 lies half a cell right of the row's centre.
  engine::GameObject* streak = FirstStreak();
  ASSERT_NE(streak, nullptr);
  EXPECT_NEAR(streak->position().x, s.board->paddingLeft + 4.5f * s.board->GetCellSize(), 1e-5);
  EXPECT_NEAR(streak->position().y, s.board->paddingTop, 1e-5);

  Step(8);  // 0.133 s: two cells
  EXPECT_TRUE(LooksEmpty(0, 0));
  EXPECT_TRUE(LooksEmpty(0, 1));
  EXPECT_FALSE(LooksEmpty(0, 2));
  EXPECT_EQ(Bursts().size(), 2u);
  RunSeconds(0.5f);
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(LooksEmpty(0, c)) << c;
}

TEST_F(ClearingTest, GameOverCheckOfTheSameDropSeesTheEmptiedRow) {
  // A checkerboard leaves no two free cells side by side; row 4 is full but for (4, 4).
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) s.Fill(r, c, (r + c) % 2 == 1 || (r == 4 && c != 4) ? 1 : 0);
  }
  Hand({"1", "1:1:1:1:1", "1"});
  BP_BlockController* bar = s.Piece(1);
  ASSERT_FALSE(s.board->isBlockAvailable(bar));
  bar->SetCanSelected(false);
  DropAt(0, 4, 4);
  ASSERT_EQ(s.board->combo, 1);
  // The bar fits only in the row just emptied, before any of its views is reset.
  EXPECT_FALSE(LooksEmpty(4, 0));
  EXPECT_TRUE(bar->hitArea->enabled());
  EXPECT_EQ(bar->listCellSprite[0]->color, Color::White());
  EXPECT_FALSE(s.textGameOver->gameObject()->activeSelf());
}

TEST_F(ClearingTest, RowStepsRunOnRealTimeColumnAndBoxStepsOnGameTime) {
  // A cross through (4, 4): row 4 and column 4 full but for their meeting cell.
  s.FillRow(4, 1, 4);
  s.FillCol(4, 1, 4);
  OneCellHand();
  engine::Time::SetTimeScale(0.0f);
  DropAt(0, 4, 4);
  EXPECT_EQ(s.board->combo, 2);
  RunSeconds(0.7f);
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(LooksEmpty(4, c)) << "row cell " << c;
  for (int r : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_FALSE(LooksEmpty(r, 4)) << "column cell " << r;
  engine::Time::SetTimeScale(1.0f);
  RunSeconds(0.7f);
  for (int r = 0; r < 9; ++r) EXPECT_TRUE(LooksEmpty(r, 4)) << "column cell " << r;
}

TEST_F(ClearingTest, ClearingStepLeavesACellThatANewerDropFilled) {
  // Row 3 is cleared from the left; (3, 8) is reset last, 0.45 s after the drop.
  ClearRowWithOneCell(3, 0);
  BP_BlockController* next = s.Piece(1);
  const int colorCode = next->_colorCode;
  DropAt(1, 3, 8);  // about 0.13 s later
  ASSERT_EQ(s.board->_boardCells(3, 8), colorCode + 1);
  RunSeconds(0.6f);
  EXPECT_EQ(s.board->_boardCells(3, 8), colorCode + 1);
  EXPECT_EQ(Tint(3, 8), s.board->cellColors[std::size_t(colorCode)]);
  EXPECT_EQ(Shown(3, 8), s.spriteDrop);
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(LooksEmpty(3, c)) << c;
  EXPECT_EQ(Bursts().size(), 8u) << "no burst over the newer piece";
}

TEST_F(ClearingTest, PieceReleasedOnACellItsClearingStepJustResetShowsAFilledCell) {
  // Row 3 clears from the left. A piece is held over (3, 0); in the frame its clearing step
  // runs, the step resets the view after that frame's preview. The release that follows must
  // still show a filled cell, not the empty-cell sprite in the piece's colour.
  ClearRowWithOneCell(3, 8);
  HoldAt(1, 3, 0);
  for (int i = 0; i < 10 && Shown(3, 0) != View(3, 0)->spriteOrigin; ++i) Step();
  ASSERT_EQ(Shown(3, 0), View(3, 0)->spriteOrigin) << "the clearing step reached (3, 0)";
  PointerUp();
  ASSERT_NE(s.board->_boardCells(3, 0), 0);
  EXPECT_EQ(Shown(3, 0), s.spriteDrop);
  RunSeconds(1.0f);
  EXPECT_EQ(Shown(3, 0), s.spriteDrop);
}

}  // namespace
