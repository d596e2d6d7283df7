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
#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "engine/Log.h"

const std::string& BP_GameController::BoardText() const {
  _boardCells.WriteText(_boardText);
  return _boardText;
}

const std::string& BP_GameController::HandText() const {
  SavedHand::Format(patterns, _handText);
  return _handText;
}

void BP_GameController::SaveData() {
  DataManager::SetBoardData(BoardText());
  SaveSpawnBlock();
  DataManager::SetCanContinue(Context::canContinue);
  DataManager::SetHScore(_hScore);
  // The score's write flushes: the whole save reaches storage here, in one write.
  DataManager::SetScore(_score);
}

void BP_GameController::SaveSpawnBlock() { DataManager::SetBlockSpawn(HandText()); }

void BP_GameController::SaveUnlessGameOver() {
  // Once no piece fits, the saved game has been dropped; saving now would bring the ended
  // game back at the next start instead of a new one.
  if (!IsGameOver()) SaveData();
}

bool BP_GameController::LoadData() {
  _boardCells.Clear();

  const std::string board = DataManager::BoardData();
  if (board.empty()) return false;

  // Points only ever add up from 0: a stored score below it is damage, like a broken board.
  if (DataManager::Score() < 0 || DataManager::HScore() < 0) {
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

  const std::string hand = DataManager::BlockSpawn();
  SavedHand::Parse(hand, spawnedBlocks.size(), patterns);
  numberBlockDrop = 0;
  // The piece placed last belongs to the game before: the pool may hand its object out again
  // for a restored piece, which the game-over test must not take for the one just placed.
  lastBlock = nullptr;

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

void BP_GameController::RestoreSavedGame() {
  if (LoadData()) {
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
    _score = DataManager::Score();
    const std::string scoreText = std::to_string(_score);
    if (engine::TextLabel* label = textScore.Get()) label->SetText(scoreText);
    if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(scoreText);
    isShowHighScore = DataManager::Score() >= DataManager::HScore();
  } else {
    DataManager::SetItemCount(1, 1);
    DataManager::SetItemCount(2, 1);
    BoardEvents::Fire(events.onItemsReset);
  }
}

void BP_GameController::OnApplicationQuit() { SaveUnlessGameOver(); }

void BP_GameController::OnApplicationPause(bool paused) {
  // A phone may end a background app without a quit event: what is not saved now is lost.
  if (paused) SaveUnlessGameOver();
}
