// The rhythm of a game: dealing a hand, the game-over test after every drop and deal, the end
// of a game, the continue bought with a video, the bomb, the restart.

#include <algorithm>
#include <cstddef>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "common/SoundManager.h"
#include "engine/Log.h"

namespace {

// Rows emptied by the continue, and rows and columns emptied by the bomb.
constexpr int kContinueRows = 3;
constexpr int kBombFirst = 3;
constexpr int kBombLast = 5;

void SetLabel(const engine::Ref<engine::TextLabel>& label, int value) {
  if (engine::TextLabel* text = label.Get()) text->SetText(std::to_string(value));
}

}  // namespace

void BP_GameController::SpawnBlocks(int score) {
  // Every slot's piece goes back to the pool, placed ones too: a placed piece is hidden, and
  // the pool only queues an object that is active when it is given back.
  for (auto& slot : spawnedBlocks) {
    if (BP_BlockController* piece = slot.Get()) {
      piece->gameObject()->SetActive(true);
      SimplePool::Despawn(piece->gameObject());
    }
  }

  if (score == -1) score = _score;

  const std::vector<std::string>& dealt =
      BP_BlockSpawnController::Instance()->GetBlockSpawnData(score);
  // A hand is three pieces; any further shapes the dealer gives are not part of it.
  const std::size_t count = std::min(dealt.size(), spawnedBlocks.size());
  patterns.assign(dealt.begin(), dealt.begin() + static_cast<std::ptrdiff_t>(count));

  for (std::size_t index = 0; index < spawnedBlocks.size(); ++index) {
    spawnedBlocks[index] = nullptr;
    if (index >= patterns.size()) continue;
    BP_BlockController* piece = SimplePool::Spawn(blockController.Get());
    piece->gameObject()->SetActive(true);
    piece->gameObject()->SetParent(gameObject()->parent(), true);
    piece->SetData(static_cast<int>(index), patterns[index], blockPos[index]);
    spawnedBlocks[index] = piece;
    numberBlockDrop = 0;
  }

  lastBlock = nullptr;
  PlaySoundSpawn();
  SaveSpawnBlock();
  if (gameObject()->activeInHierarchy()) StartRoutine(IECheckGameOver());
}

engine::Routine BP_GameController::IECheckGameOver() {
  co_await engine::WaitForSeconds(0.2f);
  CheckGameOver();
}

void BP_GameController::CheckGameOver() {
  bool anyFits = false;
  for (const auto& slot : spawnedBlocks) {
    BP_BlockController* piece = slot.Get();
    // A remaining piece: dealt in this hand, not the one just placed, not yet placed (a placed
    // piece's object is hidden before its drop reaches the board).
    if (piece == nullptr || slot == lastBlock || !piece->gameObject()->activeInHierarchy()) {
      continue;
    }
    if (isBlockAvailable(piece)) {
      piece->SetCanSelected(true);
      anyFits = true;
    } else {
      piece->SetCanSelected(false);
    }
  }

  _isGameOver = !anyFits;
  if (!anyFits) {
    if (engine::TextLabel* label = textGameOver.Get()) label->gameObject()->SetActive(true);
    StartRoutine(IEGameOver());
  }
}

bool BP_GameController::isBlockAvailable(BP_BlockController* block) const {
  const PieceGrid& grid = block->GetValue();
  for (int r = 0; r <= boardSize - grid.rows; ++r) {
    for (int c = 0; c <= boardSize - grid.cols; ++c) {
      if (CheckBlockAtPos(r, c, grid)) return true;
    }
  }
  return false;
}

engine::Routine BP_GameController::IEGameOver() {
  // The ended game is no longer restorable: the next start of the app begins a new one. The
  // stored score stays until the next save.
  DataManager::SetBoardData("");
  DataManager::SetBlockSpawn("");
  co_await engine::WaitForSeconds(1.5f);
  engine::Log::Info("Game Over");
  // The scene controller's GameOver (continue offer or end-of-game panel) is called here.
  SoundManager::Instance()->PlaySound(soundGameOver);
}

void BP_GameController::ContinueWithAds() {
  // Context::ShowVideoAds("continue", OnVideoCompleted, OnVideoFailed) is called here.
}

void BP_GameController::OnVideoCompleted() {
  Context::canContinue = false;
  Continue();
  // The spent continue right is stored with the game, unless the emptied rows still leave
  // no piece a place: that game is over again and its saved game already dropped.
  SaveUnlessGameOver();
  // The scene controller's ActivePanel(none), which hides the continue panel, is called here.
}

void BP_GameController::OnVideoFailed() {
  // The scene controller's EndGame (interstitial and end-of-game panel) is called here.
}

void BP_GameController::Continue() {
  for (int r = 0; r < kContinueRows; ++r) {
    for (int c = 0; c < boardSize; ++c) _boardCells(r, c) = 0;
    StartRoutine(IEScoreRow(r));
  }
  CheckGameOver();
}

void BP_GameController::UsingBomb() {
  for (int r = kBombFirst; r <= kBombLast; ++r) {
    for (int c = 0; c < boardSize; ++c) _boardCells(r, c) = 0;
    StartRoutine(IEScoreRow(r));
  }
  for (int c = kBombFirst; c <= kBombLast; ++c) {
    for (int r = 0; r < boardSize; ++r) _boardCells(r, c) = 0;
    StartRoutine(IEScoreColumn(c));
  }
  CheckGameOver();
}

void BP_GameController::Restart() {
  Context::canContinue = true;
  _score = 0;
  numberTurn = 0;
  _isGameOver = false;
  ClearBoard();
  SpawnBlocks(-1);
  SetLabel(textScore, _score);
  SetLabel(textScoreGameOver, _score);
  isShowHighScore = false;
  DataManager::SetItemCount(1, 1);
  DataManager::SetItemCount(2, 1);
  // Every item button (BP_PanelItem) in the scene rereads its count here.
}

void BP_GameController::ClearBoard() {
  listCellCheck.clear();
  listCellScore.clear();
  listCol.clear();
  listRow.clear();
  for (int r = 0; r < _boardCells.rows(); ++r) {
    for (int c = 0; c < _boardCells.cols(); ++c) {
      _boardCells(r, c) = 0;
      if (_cellObjs.Contains(r, c)) {
        if (BP_BoardCellController* view = _cellObjs(r, c).Get()) view->Reset();
      }
    }
  }
}

void BP_GameController::PlaySoundSpawn() { SoundManager::Instance()->PlaySound(soundSpawn); }
