// The saved game on the real scene: the board and hand texts, what a restore takes and what it
// refuses, and that a game survives the app going away at any moment.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

constexpr const char* kEmptyRow = "0:0:0:0:0:0:0:0:0";

// A board text of nine rows of nine items, every item "0" but the ones given.
struct Item {
  int r;
  int c;
  std::string text;
};
std::string BoardTextWith(const std::vector<Item>& items) {
  std::string text;
  for (int r = 0; r < 9; ++r) {
    if (r > 0) text += ";";
    for (int c = 0; c < 9; ++c) {
      if (c > 0) text += ":";
      std::string item = "0";
      for (const Item& given : items) {
        if (given.r == r && given.c == c) item = given.text;
      }
      text += item;
    }
  }
  return text;
}

// Ends the process the moment its object is shown: a kill in the middle of whatever showed it.
class KillWhenShown : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(KillWhenShown)
  void OnEnable() override { _exit(0); }
};

class SavedGameTest : public EngineFixture {
 protected:
  // A saved game as the preferences hold it when the app starts.
  static void StoreGame(const std::string& board, const std::string& hand, int score) {
    DataManager::SetBoardData(board);
    DataManager::SetBlockSpawn(hand);
    DataManager::SetScore(score);
  }

  // Hides and shows the board again: the enabling lays it out afresh and restores.
  void Reenable() {
    s.board->gameObject()->SetActive(false);
    s.board->gameObject()->SetActive(true);
  }

  void DropPiece(int slot, int r, int c) {
    BP_BlockController* piece = s.Piece(slot);
    ASSERT_NE(piece, nullptr) << "slot " << slot;
    Drag(piece->gameObject()->position(), s.DragTarget(*piece, r, c));
  }

  int FilledCells() const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) n += s.board->_boardCells(r, c) != 0 ? 1 : 0;
    }
    return n;
  }

  BoardScene s;
};

TEST_F(SavedGameTest, EmptyBoardIsNineRowsOfNineZerosAndRestores) {
  s = BoardScene::Build();
  s.board->SaveData();

  std::string expected = kEmptyRow;
  for (int r = 1; r < 9; ++r) expected += std::string(";") + kEmptyRow;
  ASSERT_EQ(expected.size(), 161u);
  EXPECT_EQ(DataManager::BoardData(), expected);
  // One save, one write: nothing is left pending, and the file holds it all.
  EXPECT_FALSE(engine::Preferences::HasPendingChanges());
  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::BoardData(), expected);
  EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());

  // Restored, not refused: the item counts are left as they were.
  DataManager::SetItemCount(1, 0);
  DataManager::SetItemCount(2, 0);
  Reenable();
  EXPECT_EQ(FilledCells(), 0);
  EXPECT_EQ(DataManager::ItemCount(1), 0);
  EXPECT_EQ(DataManager::ItemCount(2), 0);
}

TEST_F(SavedGameTest, ColourNumbersRoundTripWithTheirTints) {
  struct Case {
    int paletteSize;
    int last;  // colour number at (8, 8)
    int tintOfFirst;
    int tintOfLast;
  };
  // With a palette of twelve, 3 and 12 take colours 2 and 11. Numbers a drop never writes
  // (outside the palette, negative) still show as filled, in the first colour, and stay in the
  // model as stored.
  const Case cases[] = {{12, 12, 2, 11}, {7, 12, 2, 0}, {7, -4, 2, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.paletteSize) + " colours, last " + std::to_string(k.last));
    FreshSession();
    engine::Preferences::DeleteAll();
    s = BoardScene::Build();
    s.board->cellColors.resize(std::size_t(k.paletteSize), {0.1f, 0.2f, 0.3f, 1.0f});
    for (int i = 0; i < k.paletteSize; ++i) {
      s.board->cellColors[std::size_t(i)].r = static_cast<float>(i) / 16.0f;
    }
    s.board->_boardCells(0, 0) = 3;
    s.board->_boardCells(8, 8) = k.last;
    s.board->SaveData();

    const std::string text = DataManager::BoardData();
    EXPECT_EQ(text.substr(0, 2), "3:");
    const std::string lastItem = ":" + std::to_string(k.last);
    EXPECT_EQ(text.substr(text.size() - lastItem.size()), lastItem);

    Reenable();
    EXPECT_EQ(s.board->_boardCells(0, 0), 3);
    EXPECT_EQ(s.board->_boardCells(8, 8), k.last);
    EXPECT_EQ(FilledCells(), 2);
    const BP_BoardCellController* first = s.board->_cellObjs(0, 0).Get();
    const BP_BoardCellController* last = s.board->_cellObjs(8, 8).Get();
    EXPECT_EQ(first->spriteRender->color, s.board->cellColors[std::size_t(k.tintOfFirst)]);
    EXPECT_EQ(last->spriteRender->color, s.board->cellColors[std::size_t(k.tintOfLast)]);
    EXPECT_EQ(first->spriteRender->sprite, s.spriteDrop);
    EXPECT_EQ(last->spriteRender->sprite, s.spriteDrop);
    // The cells' own empty sprites are kept, so clearing them shows the board again.
    EXPECT_EQ(first->spriteOrigin, s.spriteBoard);
    EXPECT_EQ(last->spriteOrigin, s.spriteBoard);
    EXPECT_EQ(s.board->_cellObjs(0, 1)->spriteRender->sprite, s.spriteBoard);
  }
}

TEST_F(SavedGameTest, ItemsAreDecimalIntegersWithSignAndSpaces) {
  StoreGame(BoardTextWith({{0, 0, " 7 "}, {0, 1, "+3"}, {0, 2, "-2"}, {4, 4, "007"}}), "1||", 9);
  s = BoardScene::Build();
  EXPECT_EQ(s.board->_boardCells(0, 0), 7);
  EXPECT_EQ(s.board->_boardCells(0, 1), 3);
  EXPECT_EQ(s.board->_boardCells(0, 2), -2);
  EXPECT_EQ(s.board->_boardCells(4, 4), 7);
  EXPECT_EQ(s.board->_score, 9);
}

TEST_F(SavedGameTest, DamagedBoardTextsAreRefusedAndTheItemsRefilled) {
  std::string eightRows = kEmptyRow;
  for (int r = 1; r < 8; ++r) eightRows += std::string(";") + kEmptyRow;
  std::vector<Item> upperRowsThenX;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 9; ++c) upperRowsThenX.push_back({r, c, "2"});
  }
  upperRowsThenX.push_back({5, 3, "x"});
  const struct {
    const char* name;
    std::string board;
  } cases[] = {
      {"eight rows", eightRows},
      {"ten items in a row", BoardTextWith({{3, 8, "0:0"}})},
      {"x in row 5 after five full rows", BoardTextWith(upperRowsThenX)},
      {"an empty item", BoardTextWith({{2, 2, ""}})},
      {"two signs", BoardTextWith({{2, 2, "+-1"}})},
      {"a fraction", BoardTextWith({{2, 2, "1.5"}})},
      {"beyond int", BoardTextWith({{2, 2, "99999999999"}})},
      {"an empty tenth row", BoardTextWith({}) + ";"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    FreshSession();
    engine::Preferences::DeleteAll();
    StoreGame(k.board, "1:1:1|1|1", 50);
    DataManager::SetItemCount(1, 0);
    DataManager::SetItemCount(2, 0);
    engine::Log::Capture log;

    s = BoardScene::Build();

    EXPECT_EQ(FilledCells(), 0);
    EXPECT_EQ(DataManager::ItemCount(1), 1);
    EXPECT_EQ(DataManager::ItemCount(2), 1);
    EXPECT_EQ(s.board->_score, 0) << "the score is not read";
    EXPECT_EQ(s.dealer->config, "1") << "a new hand is dealt for score 0";
    EXPECT_TRUE(log.Contains("not restored")) << "the refusal is reported";
  }
}

TEST_F(SavedGameTest, HandWithItsMiddlePiecePlacedEndsAfterTwoMoreDrops) {
  StoreGame(BoardTextWith({}), "1:1||1\n1", 5);
  s = BoardScene::Build();

  ASSERT_EQ(s.board->patterns, (std::vector<std::string>{"1:1", "", "1\n1"}));
  EXPECT_EQ(s.board->numberBlockDrop, 1);
  EXPECT_EQ(s.Piece(1), nullptr);
  ASSERT_NE(s.Piece(0), nullptr);
  ASSERT_NE(s.Piece(2), nullptr);
  EXPECT_EQ(s.Piece(0)->GetData(), "1:1");
  EXPECT_EQ(s.Piece(2)->GetData(), "1\n1");
  EXPECT_EQ(s.Piece(2)->_originPos, s.board->blockPos[2]);
  EXPECT_EQ(s.board->_score, 5);
  EXPECT_EQ(s.textScore->text(), "5");

  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  EXPECT_EQ(s.board->numberBlockDrop, 2);
  DropPiece(2, 2, 0);
  EXPECT_EQ(s.board->numberBlockDrop, 0) << "the third drop of the hand deals";
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_FALSE(s.board->patterns[std::size_t(slot)].empty()) << slot;
    EXPECT_NE(s.Piece(slot), nullptr) << slot;
  }
}

// The items' counts are part of the saved game: a file stored under the keys of today
// ("Item_1", "Item_2") restores them, and a drop writes the board's counts with the rest.
TEST_F(SavedGameTest, TheItemCountsAreRestoredAndWrittenByEveryDrop) {
  StoreGame(BoardTextWith({}), "1||1", 5);
  DataManager::SetItemCount(2, 0);
  ASSERT_TRUE(engine::Preferences::Flush());
  engine::Preferences::Reset();
  s = BoardScene::Build();
  EXPECT_EQ(s.board->items, (ItemCounts{1, 0}));

  RunSeconds(0.5f);
  s.board->SpendItem(1);  // counted by the board, not yet stored
  DropPiece(0, 0, 0);
  EXPECT_FALSE(engine::Preferences::HasPendingChanges());
  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::ItemCount(1), 0);
  EXPECT_EQ(DataManager::ItemCount(2), 0);
}

TEST_F(SavedGameTest, HandWithoutAPieceIsDealtAgainForTheRestoredScore) {
  const struct {
    const char* hand;
    int malformedSlots;
  } cases[] = {{"", 0}, {"||", 0}, {"1:x||1:1:", 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.hand);
    FreshSession();
    engine::Preferences::DeleteAll();
    StoreGame(BoardTextWith({{8, 8, "4"}}), k.hand, 40);
    engine::Log::Capture log;

    s = BoardScene::Build();

    EXPECT_EQ(s.board->_boardCells(8, 8), 4) << "the board is restored";
    EXPECT_EQ(s.board->_score, 40);
    EXPECT_EQ(s.dealer->config, "0.67:0.33") << "dealt for score 40";
    EXPECT_EQ(s.board->numberBlockDrop, 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(s.Piece(slot), nullptr) << slot;
    EXPECT_EQ(DataManager::BlockSpawn(), s.board->HandText());
    EXPECT_EQ(log.Count("holds a malformed shape text"), k.malformedSlots);
  }
}

TEST_F(SavedGameTest, DamagedHandKeepsWhatIsSound) {
  const struct {
    const char* hand;
    std::vector<std::string> patterns;
    int placed;
    const char* logged;
  } cases[] = {
      {"1|1:x|1\n1", {"1", "", "1\n1"}, 1, "slot 1 holds a malformed shape text"},
      {"1|1:1|1|1:1:1", {"1", "1:1", "1"}, 0, "the first 3 are restored"},
      {"1:1", {"1:1", "", ""}, 2, "the missing ones count as placed"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.hand);
    FreshSession();
    engine::Preferences::DeleteAll();
    StoreGame(BoardTextWith({}), k.hand, 12);
    engine::Log::Capture log;

    s = BoardScene::Build();

    EXPECT_EQ(s.board->patterns, k.patterns);
    EXPECT_EQ(s.board->numberBlockDrop, k.placed);
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(s.Piece(slot) != nullptr, !k.patterns[std::size_t(slot)].empty()) << slot;
    }
    EXPECT_TRUE(log.Contains(k.logged));
  }
}

TEST_F(SavedGameTest, RestoredScoreAtTheHighScoreShowsNoHighScorePanel) {
  const struct {
    int score;
    bool flag;
  } cases[] = {{300, true}, {299, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.score);
    FreshSession();
    engine::Preferences::DeleteAll();
    DataManager::SetHScore(300);
    StoreGame(BoardTextWith({}), "1:1||", k.score);

    s = BoardScene::Build();
    EXPECT_EQ(s.board->isShowHighScore, k.flag);

    RunSeconds(0.5f);
    DropPiece(0, 0, 0);  // two points: past 300 either way
    EXPECT_GT(s.board->_score, 300);
    EXPECT_EQ(s.panelHighScore->activeSelf(), !k.flag);
  }
}

TEST_F(SavedGameTest, PauseAndQuitSaveTheGame) {
  s = BoardScene::Build();
  s.SetHand({"1", "1", "1"});
  RunSeconds(0.5f);
  DropPiece(0, 4, 4);
  s.board->_boardCells(8, 8) = 2;  // a change of the model that no step has saved yet
  ASSERT_NE(DataManager::BoardData(), s.board->BoardText());

  engine::Engine::SendApplicationPause(false);
  EXPECT_NE(DataManager::BoardData(), s.board->BoardText()) << "coming back saves nothing";

  engine::Engine::SendApplicationPause(true);
  const std::string paused = s.board->BoardText();
  engine::Preferences::Reset();  // what storage holds
  EXPECT_EQ(DataManager::BoardData(), paused);

  s.board->_score += 7;
  engine::Engine::SendApplicationQuit();
  const int quitScore = s.board->_score;
  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::Score(), quitScore);
  EXPECT_EQ(DataManager::BlockSpawn(), "|1|1");
}

TEST_F(SavedGameTest, EndedGameStaysDroppedThroughPauseAndQuit) {
  s = BoardScene::Build();
  s.SetHand({"1", "1:1", "1\n1"});
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) s.Fill(r, c, (r + c) % 2);
  }
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);  // no two free cells touch: game over
  ASSERT_EQ(DataManager::BoardData(), "");

  // Quitting on the ended game writes what is pending (the dropped saved game) by itself.
  engine::Engine::SendApplicationQuit();
  engine::Preferences::Reset();  // what storage holds
  EXPECT_EQ(DataManager::BoardData(), "");
  EXPECT_EQ(DataManager::BlockSpawn(), "");

  // The next start begins a new game.
  FreshSession();
  s = BoardScene::Build();
  EXPECT_EQ(FilledCells(), 0);
  EXPECT_EQ(s.board->_score, 0);
}

// The phone ends the app right after a clearing drop: no quit event, no flush of its own. The
// drop's own saves must already hold the cleared board and the clearing points.
TEST_F(SavedGameTest, KilledRightAfterAClearingDropRestoresTheClearedBoard) {
  std::vector<Item> rowZeroButLast;
  for (int c = 0; c < 8; ++c) rowZeroButLast.push_back({0, c, "3"});
  rowZeroButLast.push_back({5, 5, "2"});
  StoreGame(BoardTextWith(rowZeroButLast), "1|1:1|1\n1", 20);
  ASSERT_TRUE(engine::Preferences::Flush());

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The first run of the app: it reads the saved game from the shared data folder.
    engine::Preferences::Reset();
    BoardScene scene = BoardScene::Build();
    RunSeconds(0.5f);
    BP_BlockController* piece = scene.Piece(0);
    if (piece == nullptr) _exit(2);
    Drag(piece->gameObject()->position(), scene.DragTarget(*piece, 0, 8));
    _exit(scene.board->_score == 31 ? 0 : 3);  // 20 + 1 cell + 10 for row 0
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run did not make its drop";

  // The second run.
  engine::Preferences::Reset();
  s = BoardScene::Build();
  for (int c = 0; c < 9; ++c) EXPECT_EQ(s.board->_boardCells(0, c), 0) << c;
  EXPECT_EQ(s.board->_boardCells(5, 5), 2);
  EXPECT_EQ(FilledCells(), 1);
  EXPECT_EQ(s.board->_score, 31);
  EXPECT_EQ(s.textScore->text(), "31");
  EXPECT_EQ(s.board->patterns, (std::vector<std::string>{"", "1:1", "1\n1"}));
  EXPECT_EQ(s.board->numberBlockDrop, 1);
}

// The board shown again after a drop (Home, then Play): the pool may hand the placed piece's
// object out again for a restored one, and the game-over test still counts that piece.
TEST_F(SavedGameTest, ARestoredPieceIsNeverTakenForThePiecePlacedBefore) {
  s = BoardScene::Build();
  s.SetHand({"1", "1", "1:1"});
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) s.Fill(r, c, (r + c) % 2);  // no two free cells touch
  }
  RunSeconds(0.5f);
  DropPiece(0, 0, 0);
  ASSERT_FALSE(s.textGameOver->gameObject()->activeSelf()) << "the single cell still fits";

  Reenable();
  RunSeconds(0.5f);

  EXPECT_FALSE(s.textGameOver->gameObject()->activeSelf());
  EXPECT_EQ(DataManager::BoardData(), s.board->BoardText()) << "the game goes on, saved";
  EXPECT_EQ(s.board->patterns, (std::vector<std::string>{"", "1", "1:1"}));
}

// A clearing drop that ends the game: the saved game is dropped, but the score stored with the
// drop's one write holds its clearing points, as shown.
TEST_F(SavedGameTest, AClearingDropThatEndsTheGameStoresItsClearingPoints) {
  std::string whole;
  for (int r = 0; r < 9; ++r) whole += std::string(r > 0 ? "\n" : "") + "1:1:1:1:1:1:1:1:1";
  s = BoardScene::Build();
  s.SetHand({"1", "", whole});
  for (int c = 1; c < 9; ++c) s.Fill(0, c, 3);
  s.Fill(5, 5, 2);  // the whole-board piece never fits
  s.board->_score = 40;
  RunSeconds(0.5f);

  DropPiece(0, 0, 0);

  ASSERT_EQ(s.board->_score, 51);  // 40 + 1 cell + 10 for row 0
  ASSERT_EQ(DataManager::BoardData(), "") << "no piece left fits: the game is over";
  EXPECT_FALSE(engine::Preferences::HasPendingChanges());
  engine::Preferences::Reset();  // what storage holds
  EXPECT_EQ(DataManager::Score(), 51);
  EXPECT_EQ(DataManager::BoardData(), "");
}

// The app is killed in the middle of a clearing drop, after its points are shown and before its
// clearing and turn step are done. Storage holds one whole save: the game before the drop, with
// no completed line and the high score not below the score.
TEST_F(SavedGameTest, KilledInTheMiddleOfAClearingDropRestoresTheGameBeforeIt) {
  std::vector<Item> rowZeroButLast;
  for (int c = 0; c < 8; ++c) rowZeroButLast.push_back({0, c, "3"});
  const std::string before = BoardTextWith(rowZeroButLast);
  StoreGame(before, "1|1:1|1\n1", 20);
  DataManager::SetHScore(20);  // a record game: every point raises the high score
  ASSERT_TRUE(engine::Preferences::Flush());

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    engine::Preferences::Reset();
    BoardScene scene = BoardScene::Build();
    scene.textPoint->gameObject()->AddComponent<KillWhenShown>();
    RunSeconds(0.5f);
    BP_BlockController* piece = scene.Piece(0);
    if (piece == nullptr) _exit(2);
    Drag(piece->gameObject()->position(), scene.DragTarget(*piece, 0, 8));
    _exit(3);  // the drop never showed its points
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run was not ended by its drop";

  engine::Preferences::Reset();
  EXPECT_EQ(DataManager::BoardData(), before);
  EXPECT_EQ(DataManager::Score(), 20);
  EXPECT_GE(DataManager::HScore(), DataManager::Score());
  s = BoardScene::Build();
  EXPECT_EQ(FilledCells(), 8) << "row 0 is not complete";
  EXPECT_EQ(s.board->_score, 20);
}

// A stored score or high score below 0 cannot come from play: the saved game is refused like
// a damaged board, and the scores start from 0.
TEST_F(SavedGameTest, NegativeStoredScoresAreRefusedLikeADamagedBoard) {
  struct Case {
    int score;
    int highScore;
  };
  for (const Case& k : {Case{-1, 0}, Case{-2147483647 - 1, 50}, Case{10, -5}}) {
    SCOPED_TRACE(std::to_string(k.score) + " / " + std::to_string(k.highScore));
    FreshSession();
    engine::Preferences::DeleteAll();
    StoreGame(BoardTextWith({{4, 4, "2"}}), "1|1|1", k.score);
    engine::Preferences::SetInt(DataManager::HSCORE, k.highScore);
    DataManager::SetItemCount(1, 0);
    engine::Log::Capture log;
    s = BoardScene::Build();
    EXPECT_TRUE(log.Contains("below 0"));
    EXPECT_EQ(FilledCells(), 0);
    EXPECT_EQ(s.board->_score, 0);
    EXPECT_GE(s.board->_hScore, 0);
    EXPECT_EQ(DataManager::ItemCount(1), 1) << "the items are refilled";
  }
}

// A damaged saved text is quoted in its error as one short line: a prefix of it, with its
// control bytes escaped.
TEST_F(SavedGameTest, DamagedSavedTextsAreQuotedShortOnOneLine) {
  const std::string longBoard = "1:2\n3\x01;" + std::string(100000, 'x');
  const std::string longHand = "1\n1|1|1|" + std::string(100000, '|');
  StoreGame(longBoard, longHand, 0);
  engine::Log::Capture log;
  s = BoardScene::Build();
  StoreGame(BoardTextWith({}), longHand, 0);
  Reenable();
  ASSERT_TRUE(log.Contains("Saved board"));
  ASSERT_TRUE(log.Contains("Saved hand"));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text.substr(0, 80);
    EXPECT_EQ(line.text.find('\x01'), std::string::npos);
    EXPECT_LT(line.text.size(), 200u);
  }
  EXPECT_TRUE(log.Contains("\"1:2\\n3\\x01;xxx"));
}

}  // namespace
