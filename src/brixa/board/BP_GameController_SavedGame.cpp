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

SaveStore& BP_GameController::Store() {
  // A daily keeps its own keys; a replay being watched stores nothing.
  if (session.IsDaily()) return session.dailyStore;
  if (session.IsReplay()) return session.noStore;
  return saveStore != nullptr ? *saveStore : _preferencesStore;
}

void BP_GameController::SaveData() {
  // The save and the replay's log reach storage in one write.
  const DataManager::Batch batch;
  // The continue right is the process's; the save keeps it with the game.
  canContinue = Context::canContinue;
  WriteSaved(_saved);
  SaveReplayLog();
  Store().Write(_saved);
}

void BP_GameController::SaveSpawnBlock() {
  SaveReplayLog();
  Store().WriteHand(HandText());
}

void BP_GameController::SaveItems() { Store().WriteItems(items); }

void BP_GameController::SaveReplayLog() {
  // The daily's store writes its log itself.
  if (session.mode() == GameMode::Classic && saveStore == nullptr) {
    engine::Preferences::SetString(kReplayLogKey, session.recorder.text());
  }
}

void BP_GameController::SaveUnlessGameOver() {
  // Once no piece fits, the saved game has been dropped; saving now would bring the ended
  // game back at the next start instead of a new one.
  if (!IsGameOver()) SaveData();
}

bool BP_GameController::LoadData() {
  WireModel();
  const SavedGame saved = Store().Read();
  std::string why;
  if (!ReadSaved(saved, &why)) {
    if (!why.empty()) {
      engine::Log::Error("Saved board " + LogQuote(saved.board) + " not restored: " + why);
    }
    return false;
  }
  canContinue = Context::canContinue;
  // Without a piece template the pieces cannot be shown; the hand stays the model's.
  ShowHand();
  // The piece placed last belongs to the game before: the pool may hand its object out again
  // for a restored piece, which the game-over test must not take for the one just placed.
  lastBlock = nullptr;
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
    const std::string scoreText = std::to_string(_score);
    if (engine::TextLabel* label = textScore.Get()) label->SetText(scoreText);
    if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(scoreText);
    // The replay goes on from the saved log when it leads to this very board; the hand is
    // logged again with the colours it shows now.
    const std::string log = session.IsDaily()
                                ? engine::Preferences::GetString(DailyStore::DAILY_REPLAY)
                                : engine::Preferences::GetString(kReplayLogKey);
    session.librarySlot = -1;
    session.recorder.Resume(log, session.Header(), _score, _boardCells);
    if (!patterns.empty()) RecordHand();
    BoardEvents::Fire(events.onItemsRestored);
    return true;
  }
  if (session.mode() == GameMode::Classic) {
    RefillItems();
    SaveItems();
    BoardEvents::Fire(events.onItemsReset);
  }
  return false;
}

void BP_GameController::OnApplicationQuit() { SaveUnlessGameOver(); }

void BP_GameController::OnApplicationPause(bool paused) {
  // A phone may end a background app without a quit event: what is not saved now is lost.
  if (paused) SaveUnlessGameOver();
}
