// The rhythm of a game on the real scene: deals, the game-over test after drops and deals, the
// end of a game, the continue, the bomb, the change of pieces and the restart. Pieces are moved
// with the real pointer path; time runs on the headless clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/AutoDestroy.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

class TurnFlowTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    s = BoardScene::Build();
  }

  // Presses a resting piece and drags it until its top-left cell lies on board cell (r, c).
  void DropPiece(int slot, int r, int c) {
    BP_BlockController* piece = s.Piece(slot);
    ASSERT_NE(piece, nullptr) << "slot " << slot;
    Drag(piece->gameObject()->position(), s.DragTarget(*piece, r, c));
  }

  // Every cell filled but where (r + c) is even: no two free cells touch, and no row, column
  // or box is complete.
  void FillCheckerboard(int firstRow = 0, int lastRow = 8) {
    for (int r = firstRow; r <= lastRow; ++r) {
      for (int c = 0; c < 9; ++c) s.Fill(r, c, (r + c) % 2 == 1 ? 1 : 0);
    }
  }

  bool Selectable(int slot) const { return s.Piece(slot)->hitArea->enabled(); }
  bool Greyed(int slot) const {
    for (const auto& sprite : s.Piece(slot)->listCellSprite) {
      if (sprite->color != engine::Color::Grey()) return false;
    }
    return true;
  }

  int EmptyCells() const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) n += s.board->_boardCells(r, c) == 0 ? 1 : 0;
    }
    return n;
  }

  static int LiveStreaks() {
    int n = 0;
    for (AutoDestroy* effect : engine::FindObjectsOfType<AutoDestroy>()) {
      n += std::string_view(effect->gameObject()->name()).starts_with("EffectLine") ? 1 : 0;
    }
    return n;
  }

  BoardScene s;
};

TEST_F(TurnFlowTest, ThirdDropDealsAtOnceAndTheCheckFollowsAFifthOfASecondLater) {
  s.SetHand({"1", "1", "1"});
  RunSeconds(0.5f);
  const int spawnsBefore = s.SoundCount(s.soundSpawn);

  DropPiece(0, 8, 0);
  EXPECT_EQ(s.board->numberBlockDrop, 1);
  DropPiece(1, 8, 2);
  EXPECT_EQ(s.board->numberBlockDrop, 2);
  DropPiece(2, 8, 4);

  // Dealt in the frame of the release: three new pieces, saved at once.
  EXPECT_EQ(s.board->numberBlockDrop, 0);
  EXPECT_EQ(s.SoundCount(s.soundSpawn), spawnsBefore + 1);
  EXPECT_EQ(s.board->lastBlock, nullptr);
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_NE(s.Piece(slot), nullptr);
    EXPECT_TRUE(s.Piece(slot)->gameObject()->activeInHierarchy());
    EXPECT_EQ(s.Piece(slot)->GetData(), s.board->patterns[std::size_t(slot)]);
  }
  EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());
  // The pieces slide in with their hit areas off until the game-over test turns them on.
  Step(11);  // 0.18 s after the deal
  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(Selectable(slot)) << slot;
  Step(2);  // 0.22 s: the test has run, before the 0.4 s slide-in ends
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(Selectable(slot)) << slot;
    EXPECT_FALSE(Greyed(slot)) << slot;
  }
  EXPECT_FALSE(s.textGameOver->gameObject()->activeSelf());
}

TEST_F(TurnFlowTest, SingleFreeCellKeepsTheOneCellPieceInPlay) {
  // The enabling's delayed test is still pending: it sees this hand and board.
  s.SetHand({"1:1", "1", "1\n1"});
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) s.Fill(r, c, r == 4 && c == 4 ? 0 : 2);
  }
  Step(15);  // 0.25 s

  EXPECT_FALSE(Selectable(0));
  EXPECT_TRUE(Greyed(0));
  EXPECT_TRUE(Selectable(1));
  EXPECT_FALSE(Greyed(1));
  EXPECT_FALSE(Selectable(2));
  EXPECT_TRUE(Greyed(2));
  EXPECT_FALSE(s.textGameOver->gameObject()->activeSelf());
  EXPECT_FALSE(DataManager::BlockSpawn().empty()) << "the game is not over";

  // The single cell completes the board: all nine boxes, row 4 and column 4. The greyed
  // pieces then fit again.
  RunSeconds(0.3f);
  DropPiece(1, 4, 4);
  EXPECT_EQ(s.board->combo, 11);
  EXPECT_EQ(EmptyCells(), 81);
  EXPECT_TRUE(Selectable(0));
  EXPECT_TRUE(Selectable(2));
  EXPECT_FALSE(Greyed(2));
}

TEST_F(TurnFlowTest, FirstDropGreysARemainingPieceThatFitsNowhere) {
  s.SetHand({"1", "1:1:1:1:1", "1:1"});
  // Row 4 full and column 4 full below row 0: the only run of five free cells left is (0, 0)
  // to (0, 4), since row 0 is filled from column 5 on.
  s.FillRow(4, 3);
  s.FillCol(4, 3, 0);
  for (int c = 5; c < 9; ++c) s.Fill(0, c, 3);
  RunSeconds(0.5f);
  ASSERT_TRUE(Selectable(1)) << "the bar of five still had its place";

  DropPiece(0, 0, 2);  // takes that place, clears nothing

  EXPECT_EQ(s.board->numberBlockDrop, 1);
  EXPECT_EQ(s.board->combo, 0);
  EXPECT_FALSE(Selectable(1));
  EXPECT_TRUE(Greyed(1));
  EXPECT_TRUE(Selectable(2));
  EXPECT_FALSE(Greyed(2));
  EXPECT_FALSE(s.textGameOver->gameObject()->activeSelf());
  EXPECT_FALSE(DataManager::BoardData().empty()) << "the game goes on";
}

TEST_F(TurnFlowTest, GameOverDropsTheSavedGameAndEndsAfterOneAndAHalfSeconds) {
  engine::Log::Capture log;
  s.SetHand({"1", "1:1", "1\n1"});
  FillCheckerboard();
  RunSeconds(0.5f);
  const int gameOverSounds = s.SoundCount(s.soundGameOver);

  DropPiece(0, 0, 0);  // no two free cells touch any more: neither pair fits

  EXPECT_TRUE(s.textGameOver->gameObject()->activeSelf());
  EXPECT_FALSE(Selectable(1));
  EXPECT_FALSE(Selectable(2));
  EXPECT_EQ(DataManager::BoardData(), "");
  EXPECT_EQ(DataManager::BlockSpawn(), "");
  EXPECT_EQ(DataManager::Score(), 1) << "the drop's save keeps its score";

  RunSeconds(1.4f);
  EXPECT_FALSE(log.Contains("Game Over"));
  EXPECT_EQ(DataManager::BoardData(), "") << "nothing brings the ended game back meanwhile";
  EXPECT_EQ(s.SoundCount(s.soundGameOver), gameOverSounds);

  RunSeconds(0.15f);
  EXPECT_EQ(log.Count("Game Over"), 1);
  EXPECT_EQ(s.SoundCount(s.soundGameOver), gameOverSounds + 1);
  EXPECT_EQ(DataManager::BoardData(), "");
}

TEST_F(TurnFlowTest, ContinueEmptiesTheTopRowsOnceAndASecondGameOverEndsTheGame) {
  engine::Log::Capture log;
  s.SetHand({"1", "1:1", "1\n1"});
  FillCheckerboard();
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  RunSeconds(1.6f);
  ASSERT_EQ(log.Count("Game Over"), 1);
  const int score = s.board->_score;

  s.board->OnVideoCompleted();

  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 9; ++c) EXPECT_EQ(s.board->_boardCells(r, c), 0) << r << "," << c;
  }
  EXPECT_EQ(s.board->_boardCells(3, 0), 1) << "rows below the third are kept";
  EXPECT_EQ(LiveStreaks(), 3);
  EXPECT_EQ(s.board->_score, score);
  EXPECT_FALSE(Context::canContinue);
  EXPECT_TRUE(Selectable(1));
  EXPECT_TRUE(Selectable(2));
  // Saved with the spent continue right, in one flush.
  EXPECT_EQ(DataManager::BoardData(), s.board->BoardText());
  EXPECT_EQ(DataManager::BlockSpawn(), "|1:1|1\n1");
  EXPECT_FALSE(DataManager::CanContinue());
  EXPECT_FALSE(engine::Preferences::HasPendingChanges());

  // The top rows fill again; after the pair, the upright pair has no place.
  RunSeconds(0.6f);
  FillCheckerboard(0, 2);
  s.Fill(0, 1, 0);
  DropPiece(1, 0, 0);
  EXPECT_TRUE(s.textGameOver->gameObject()->activeSelf());
  EXPECT_EQ(DataManager::BoardData(), "");
  RunSeconds(1.6f);
  EXPECT_EQ(log.Count("Game Over"), 2);
  EXPECT_FALSE(Context::canContinue) << "no second continue in the same game";
}

TEST_F(TurnFlowTest, BombEmptiesTheMiddleRowsAndColumnsWithoutPoints) {
  s.SetHand({"1", "1:1", "1\n1"});
  for (int i = 3; i <= 5; ++i) {
    s.FillRow(i, 4);
    s.FillCol(i, 5);
  }
  s.Fill(0, 0, 2);
  s.Fill(8, 8, 2);
  RunSeconds(0.5f);
  s.board->_score = 120;
  const std::string savedBoard = DataManager::BoardData();
  const BP_BlockController* hand[3] = {s.Piece(0), s.Piece(1), s.Piece(2)};
  ASSERT_EQ(EmptyCells(), 81 - 45 - 2);

  s.board->UsingBomb();

  EXPECT_EQ(EmptyCells(), 81 - 2);
  EXPECT_EQ(s.board->_boardCells(0, 0), 2);
  EXPECT_EQ(s.board->_boardCells(8, 8), 2);
  EXPECT_EQ(LiveStreaks(), 6);
  EXPECT_EQ(s.board->_score, 120);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(s.Piece(slot), hand[slot]);
  EXPECT_NE(savedBoard, s.board->BoardText());
  EXPECT_EQ(DataManager::BoardData(), s.board->BoardText()) << "the emptied cross is saved";
  EXPECT_FALSE(engine::Preferences::HasPendingChanges());

  RunSeconds(0.6f);  // every view of the cross is empty again
  for (int i = 0; i < 9; ++i) {
    const BP_BoardCellController* view = s.board->_cellObjs(4, i).Get();
    EXPECT_EQ(view->spriteRender->sprite, view->spriteOrigin) << i;
    EXPECT_EQ(view->spriteRender->color, engine::Color::White()) << i;
  }
}

// The bomb during the pause before the end of a game makes room, and a piece is dropped: the
// end runs on, and neither the bomb nor the drop brings the dropped saved game back.
TEST_F(TurnFlowTest, NothingSavesAGameWhoseEndIsPending) {
  engine::Log::Capture log;
  s.SetHand({"1", "1:1", "1\n1"});
  FillCheckerboard();
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  ASSERT_EQ(DataManager::BoardData(), "");

  s.board->UsingBomb();
  EXPECT_EQ(DataManager::BoardData(), "");
  RunSeconds(0.6f);  // the cross is empty on the screen too
  DropPiece(1, 4, 4);
  EXPECT_EQ(DataManager::BoardData(), "");
  engine::Engine::SendApplicationPause(true);
  EXPECT_EQ(DataManager::BoardData(), "");

  RunSeconds(1.0f);
  EXPECT_EQ(log.Count("Game Over"), 1);
  engine::Preferences::Reset();  // what storage holds
  EXPECT_EQ(DataManager::BoardData(), "");
}

TEST_F(TurnFlowTest, ChangeOfPiecesDealsForScoreZero) {
  s.board->_score = 500;
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  ASSERT_EQ(s.board->numberBlockDrop, 1);
  const int score = s.board->_score;

  s.board->ChangeBlock();

  EXPECT_EQ(s.dealer->config, "1") << "the rate list of the score-0 entry";
  EXPECT_EQ(s.board->numberBlockDrop, 0);
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_NE(s.Piece(slot), nullptr);
    EXPECT_TRUE(s.Piece(slot)->gameObject()->activeInHierarchy()) << slot;
  }
  EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());
  EXPECT_EQ(s.board->_score, score) << "the score itself is untouched";

  s.board->SpawnBlocks(-1);  // the ordinary deal takes the current score
  EXPECT_EQ(s.dealer->config, "0.2:0.2:0.2:0.2:0.2");
}

TEST_F(TurnFlowTest, RestartAfterEightHundredPointsStartsANewGame) {
  RunSeconds(0.5f);
  s.board->_score = 800;
  s.board->numberTurn = 4;
  s.board->isShowHighScore = true;
  s.Fill(2, 2, 3);
  s.Fill(7, 1, 5);
  Context::canContinue = false;
  DataManager::SetItemCount(1, 0);
  DataManager::SetItemCount(2, 0);
  const std::string savedBoard = DataManager::BoardData();

  s.board->Restart();

  EXPECT_EQ(s.textScore->text(), "0");
  EXPECT_EQ(s.textScoreGameOver->text(), "0");
  EXPECT_EQ(s.board->_score, 0);
  EXPECT_EQ(s.board->numberTurn, 0);
  EXPECT_FALSE(s.board->isShowHighScore);
  EXPECT_TRUE(Context::canContinue);
  EXPECT_EQ(DataManager::ItemCount(1), 1);
  EXPECT_EQ(DataManager::ItemCount(2), 1);
  EXPECT_EQ(s.dealer->config, "1");
  EXPECT_EQ(EmptyCells(), 81);
  EXPECT_EQ(s.board->_cellObjs(2, 2)->spriteRender->sprite, s.board->_cellObjs(2, 2)->spriteOrigin);
  EXPECT_EQ(s.board->numberBlockDrop, 0);
  // Only the new hand is saved; the board and score wait for the next drop.
  EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());
  EXPECT_EQ(DataManager::BoardData(), savedBoard);
}

// What storage holds (read afresh, pending writes dropped as a kill drops them) once a game has
// ended, and once Play again has started the next one: never the ended game.
TEST_F(TurnFlowTest, EndedGameIsDroppedFromStorageAtOnceAndSoIsItAfterARestart) {
  s.SetHand({"1", "1:1", "1\n1"});
  FillCheckerboard();
  s.board->SaveData();  // a game in progress is on disk
  ASSERT_FALSE(DataManager::BoardData().empty());
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);  // no two free cells touch any more: game over

  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::BoardData(), "");
  EXPECT_EQ(DataManager::BlockSpawn(), "");

  s.board->SaveData();
  ASSERT_FALSE(DataManager::BoardData().empty());
  s.board->Restart();
  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::BoardData(), "") << "the game before the restart never comes back";
  EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());
}

// A start on a stored board where nothing fits and without a hand deals, and both the start and
// the deal ask for the game-over test: the game still ends once.
TEST_F(TurnFlowTest, StartWhereNothingFitsEndsTheGameOnce) {
  std::string full;
  for (int r = 0; r < 9; ++r) full += std::string(r > 0 ? ";" : "") + "1:1:1:1:1:1:1:1:1";
  DataManager::SetBoardData(full);
  DataManager::SetBlockSpawn("");
  FreshSession();
  engine::Log::Capture log;
  int ended = 0;
  s = BoardScene::Build();
  s.board->events.onGameOver = [&ended] { ++ended; };
  const int sounds = s.SoundCount(s.soundGameOver);

  RunSeconds(2.0f);
  EXPECT_EQ(log.Count("Game Over"), 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(s.SoundCount(s.soundGameOver), sounds + 1);
}

// Play again during the pause after a game over, and a continue: what the ended game still
// had pending (its end, its sound, the event) never reaches the game that follows.
TEST_F(TurnFlowTest, RestartAndContinueStopTheEndOfTheGameBefore) {
  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart" : "continue");
    FreshSession();
    s = BoardScene::Build();
    engine::Log::Capture log;
    int ended = 0;
    s.board->events.onGameOver = [&ended] { ++ended; };
    s.SetHand({"1", "1:1", "1\n1"});
    FillCheckerboard();
    RunSeconds(0.5f);
    DropPiece(0, 0, 0);
    RunSeconds(0.5f);
    const int sounds = s.SoundCount(s.soundGameOver);

    if (restart) {
      s.board->Restart();
    } else {
      s.board->OnVideoCompleted();
    }
    RunSeconds(2.0f);
    EXPECT_FALSE(log.Contains("Game Over"));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(s.SoundCount(s.soundGameOver), sounds);
  }
}

// The board's calls out: the end of the game after the pause, the two outcomes of the
// continue video, and the item counts refilled by a new game.
TEST_F(TurnFlowTest, BoardEventsCarryTheEndOfAGameTheContinueAndTheItems) {
  std::string calls;
  s.board->events.onGameOver = [&calls] { calls += "over "; };
  s.board->events.onEndGame = [&calls] { calls += "end "; };
  s.board->events.onContinueGranted = [&calls] { calls += "continued "; };
  s.board->events.onItemsReset = [&calls] { calls += "items "; };
  s.SetHand({"1", "1:1", "1\n1"});
  FillCheckerboard();
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  RunSeconds(1.6f);
  EXPECT_EQ(calls, "over ");

  s.board->OnVideoFailed();
  EXPECT_EQ(calls, "over end ");
  s.board->OnVideoCompleted();
  EXPECT_EQ(calls, "over end continued ");
  EXPECT_FALSE(Context::canContinue);

  s.board->Restart();
  EXPECT_EQ(calls, "over end continued items ");

  // Without a video to show, the continue does nothing.
  s.board->ContinueWithAds();
  RunSeconds(0.5f);
  EXPECT_EQ(calls, "over end continued items ");
}

// The scene's board is reached while it is inactive; a scene without one gives none, and
// nothing is made in its place.
// The first hand is dealt while the scene starts, before the dealer's own start: the stored
// dealing table is still read once.
TEST_F(TurnFlowTest, DealingTableIsReadOncePerProcess) {
  FreshSession();
  engine::Log::Capture log;
  s = BoardScene::Build();
  RunSeconds(1.0f);
  s.board->Restart();
  RunSeconds(0.5f);
  EXPECT_EQ(log.Count("Load Config Data"), 1);
}

class BoardInstanceTest : public EngineFixture {};

TEST_F(BoardInstanceTest, FoundWhileInactiveAndNeverMade) {
  BoardSceneOptions options;
  options.boardActive = false;
  BoardScene scene = BoardScene::Build(options);
  EXPECT_EQ(BP_GameController::Instance(), scene.board);

  FreshSession();
  EXPECT_EQ(BP_GameController::Instance(), nullptr);
  EXPECT_EQ(engine::FindObjectOfType<BP_GameController>(), nullptr);
}

}  // namespace
