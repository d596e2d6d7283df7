// The saved game: the board text and the hand text, written at every drop, after a continue,
// when the app quits or goes to the background, and read back each time the board is enabled.
//
// Board text: the colour numbers row by row from the top, items joined by ":", rows by ";"
// ("0:0:...:0;0:0:...;..."). Hand text: the shape texts of the three slots joined by "|", ""
// for a slot whose piece is placed.

#include <cstddef>
#include <string>
#include <string_view>

#include "brixa/board/BP_GameController.h"
#include "brixa/board/LogQuote.h"
#include "brixa/board/SavedHand.h"
#include "brixa/daily/DailyStore.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {
// The event log of the classic game in progress, saved with it.
constexpr const char* kReplayLogKey = "REPLAY_LOG";
}  // namespace

const std::string& BP_GameController::BoardText() const {
  _boardCells.WriteText(_boardText);
  return _boardText;
}

const std::string& BP_GameController::HandText() const {
  SavedHand::Format(patterns, _handText);
  return _handText;
}

void BP_GameController::SaveData() {
  if (session.IsReplay()) return;  // a replay being watched stores nothing
  if (session.IsDaily()) {
    // The daily's own keys; the classic saved game, score and high score are not touched.
    DailySavedGame daily;
    daily.date = session.dailyDate.Number();
    daily.board = BoardText();
    daily.hand = HandText();
    daily.score = _score;
    daily.hands = session.dailyHands;
    daily.replay = session.recorder.text();
    DailyStore::WriteGame(daily);
    DataManager::Flush();
    return;
  }
  DataManager::SetBoardData(BoardText());
  SaveSpawnBlock();
  DataManager::SetCanContinue(Context::canContinue);
  DataManager::SetHScore(_hScore);
  // The score's write flushes: the whole save reaches storage here, in one write.
  DataManager::SetScore(_score);
}

void BP_GameController::SaveSpawnBlock() {
  if (session.IsReplay()) return;
  if (session.IsDaily()) {
    engine::Preferences::SetString(DailyStore::DAILY_HAND, HandText());
    engine::Preferences::SetInt(DailyStore::DAILY_HANDS, session.dailyHands);
  } else {
    DataManager::SetBlockSpawn(HandText());
  }
  // The hand's line goes with the hand.
  SaveReplayLog();
}

void BP_GameController::SaveReplayLog() {
  if (session.IsReplay()) return;
  engine::Preferences::SetString(session.IsDaily() ? DailyStore::DAILY_REPLAY : kReplayLogKey,
                                 session.recorder.text());
}

void BP_GameController::SaveUnlessGameOver() {
  // Once no piece fits, the saved game has been dropped; saving now would bring the ended
  // game back at the next start instead of a new one.
  if (!_isGameOver) SaveData();
}

bool BP_GameController::LoadData() {
  _boardCells.Clear();
  if (session.IsReplay()) return false;

  std::string board;
  std::string hand;
  int highScore = 0;
  if (session.IsDaily()) {
    const DailySavedGame daily = DailyStore::ReadGame();
    // A daily saved on another day is that day's game: today's starts afresh.
    if (daily.date != session.dailyDate.Number()) return false;
    board = daily.board;
    hand = daily.hand;
    _loadedScore = daily.score;
    session.dailyHands = daily.hands < 0 ? 0 : daily.hands;
  } else {
    board = DataManager::BoardData();
    hand = DataManager::BlockSpawn();
    _loadedScore = DataManager::Score();
    highScore = DataManager::HScore();
  }
  if (board.empty()) return false;

  // Points only ever add up from 0: a stored score below it is damage, like a broken board.
  if (_loadedScore < 0 || highScore < 0) {
    engine::Log::Error("Saved board " + LogQuote(board) +
                       " not restored: the stored score or high score is below 0");
    return false;
  }
  BoardTextFault fault;
  if (!_boardCells.ReadText(board, &fault)) {
    engine::Log::Error("Saved board " + LogQuote(board) + " not restored: " + fault.Describe());
    return false;
  }

  for (auto& slot : spawnedBlocks) {
    if (BP_BlockController* piece = slot.Get()) {
      piece->gameObject()->SetActive(true);
      SimplePool::Despawn(piece->gameObject());
    }
    slot = nullptr;
  }

  SavedHand::Parse(hand, spawnedBlocks.size(), patterns);
  numberBlockDrop = 0;

  bool anyPiece = false;
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    if (patterns[index].empty()) {
      ++numberBlockDrop;
      continue;
    }
    BP_BlockController* piece = SpawnPiece();
    if (piece == nullptr) continue;
    piece->gameObject()->SetParent(gameObject()->parent(), true);
    piece->SetData(static_cast<int>(index), patterns[index], blockPos[index]);
    spawnedBlocks[index] = piece;
    anyPiece = true;
  }

  // No piece left in the saved hand: the start sequence deals a new one.
  if (!anyPiece) patterns.clear();
  return true;
}

void BP_GameController::PaintBoard() {
  for (int r = 0; r < _boardCells.rows(); ++r) {
    for (int c = 0; c < _boardCells.cols(); ++c) {
      const int k = _boardCells(r, c);
      if (k == 0) continue;
      BP_BoardCellController* view = _cellObjs.Contains(r, c) ? _cellObjs(r, c).Get() : nullptr;
      if (view == nullptr) continue;
      // A colour number outside the palette cannot come from a drop; the cell still shows
      // as filled, in the first palette colour, and the model keeps the stored number.
      const bool inPalette = k >= 1 && k <= static_cast<int>(cellColors.size());
      engine::Color tint = engine::Color::White();
      if (inPalette) {
        tint = cellColors[static_cast<std::size_t>(k - 1)];
      } else if (!cellColors.empty()) {
        tint = cellColors.front();
      }
      view->SetSpriteAndColor(spriteDrop, tint);
    }
  }
}

bool BP_GameController::RestoreSavedGame() {
  if (LoadData()) {
    PaintBoard();
    _score = _loadedScore;
    const std::string scoreText = std::to_string(_score);
    if (engine::TextLabel* label = textScore.Get()) label->SetText(scoreText);
    if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(scoreText);
    isShowHighScore = session.IsDaily() || DataManager::Score() >= DataManager::HScore();
    // The replay goes on from the saved log when it leads to this very board; the hand is
    // logged again with the colours it shows now.
    const std::string log = engine::Preferences::GetString(
        session.IsDaily() ? DailyStore::DAILY_REPLAY : kReplayLogKey);
    session.librarySlot = -1;
    session.recorder.Resume(log, session.Header(), _score, _boardCells);
    if (!patterns.empty()) RecordHand();
    return true;
  }
  if (session.mode() == GameMode::Classic) {
    DataManager::SetItemCount(1, 1);
    DataManager::SetItemCount(2, 1);
    BoardEvents::Fire(events.onItemsReset);
  }
  return false;
}

void BP_GameController::OnApplicationQuit() { SaveUnlessGameOver(); }

void BP_GameController::OnApplicationPause(bool paused) {
  // A phone may end a background app without a quit event: what is not saved now is lost.
  if (paused) SaveUnlessGameOver();
}
