// Board controller: completed boxes, rows and columns, their points, the panels and the
// timed steps that empty their views.
#include <algorithm>
#include <cstddef>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "common/SoundManager.h"

namespace {

// Seconds between two cells of one clearing step.
constexpr float kCellStep = 0.05f;
// Points for each completed row, column or box beyond the last entry of the points table.
constexpr int kPointsBeyondTable = 50;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void Show(engine::GameObject* object) {
  if (object != nullptr) object->SetActive(true);
}

}  // namespace

int BP_GameController::ClearingPoints(int completed) const {
  if (completed <= 0) return 0;
  const int last = static_cast<int>(scoreCombo.size()) - 1;
  if (completed <= last) return scoreCombo[static_cast<std::size_t>(completed)] * 10;
  // Six or more at once: the table's top entry plus a fixed amount for each one beyond it.
  return scoreCombo[static_cast<std::size_t>(last)] * 10 + (completed - last) * kPointsBeyondTable;
}

void BP_GameController::CheckMap() {
  listCellScore.clear();
  listCol.clear();
  listRow.clear();
  combo = 0;

  for (const BoardCell& cell : listCellCheck) {
    if (!Contains(listCol, cell.c)) listCol.push_back(cell.c);
    if (!Contains(listRow, cell.r)) listRow.push_back(cell.r);
  }
  for (int b = 0; b < 9; ++b) CheckBlock3x3(b);
  for (const int r : listRow) CheckRow(r);
  for (const int c : listCol) CheckCol(c);

  const int points = ClearingPoints(combo);
  _score += points;

  if (combo >= 1) {
    if (engine::TextLabel* label = textPoint.Get()) {
      label->SetText("+" + std::to_string(points));
      Show(label->gameObject());
    }
    if (combo >= 2) {
      if (BP_PanelCombo* panel = panelCombo.Get()) panel->SetCombo(combo);
    }
    ++numberTurn;
    if (numberTurn > 1) {
      const int entry = std::min(numberTurn, 4) - 2;
      if (BP_PanelCombo* panel = panelTurnCount[static_cast<std::size_t>(entry)].Get()) {
        Show(panel->gameObject());
      }
    }
  } else {
    numberTurn = 0;
  }
  if (combo >= 1) PlaySoundScore();

  if (engine::TextLabel* label = textScore.Get()) label->SetText(std::to_string(_score));
  if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(std::to_string(_score));

  if (_score > _hScore) {
    if (_hScore > 100 && !isShowHighScore) {
      isShowHighScore = true;
      Show(panelHighScore.Get());
    }
    _hScore = _score;
    DataManager::SetHScore(_hScore);
    if (engine::TextLabel* label = textHScore.Get()) label->SetText(std::to_string(_hScore));
  }

  // The model is empty at the completed cells from here on; their views follow cell by cell.
  for (const BoardCell& cell : listCellScore) _boardCells(cell.r, cell.c) = 0;
}

void BP_GameController::CheckBlock3x3(int block) {
  const int top = 3 * (block % 3);
  const int left = 3 * (block / 3);
  for (int r = top; r < top + 3; ++r) {
    for (int c = left; c < left + 3; ++c) {
      // A box that does not lie on a smaller board is never complete.
      if (!_boardCells.Contains(r, c) || _boardCells(r, c) == 0) return;
    }
  }
  for (int r = top; r < top + 3; ++r) {
    for (int c = left; c < left + 3; ++c) listCellScore.push_back({r, c});
  }
  ++combo;
  StartRoutine(IEClearBlock(block));
}

void BP_GameController::CheckRow(int r) {
  if (!_boardCells.Contains(r, 0)) return;
  const int n = _boardCells.cols();
  for (int c = 0; c < n; ++c) {
    if (_boardCells(r, c) == 0) return;
  }
  ++combo;
  for (int c = 0; c < n; ++c) listCellScore.push_back({r, c});
  StartRoutine(IEScoreRow(r));
}

void BP_GameController::CheckCol(int c) {
  if (!_boardCells.Contains(0, c)) return;
  const int n = _boardCells.rows();
  for (int r = 0; r < n; ++r) {
    if (_boardCells(r, c) == 0) return;
  }
  ++combo;
  for (int r = 0; r < n; ++r) listCellScore.push_back({r, c});
  StartRoutine(IEScoreColumn(c));
}

void BP_GameController::ClearCellView(int r, int c) {
  // A newer drop may have filled the cell since it was emptied: its view then shows that
  // piece and stays as it is.
  if (!_boardCells.Contains(r, c) || _boardCells(r, c) != 0) return;
  BP_BoardCellController* view = _cellObjs(r, c).Get();
  if (view == nullptr) return;
  if (engine::ParticleBurst* burstTemplate = effectScore.Get()) {
    engine::ParticleBurst* burst = SimplePool::Spawn(burstTemplate, view->gameObject()->position(),
                                                     engine::Rotation::Identity());
    if (burst != nullptr) {
      // The burst started when the pool made it active; start it again in the cell's tint.
      burst->startColor =
          view->spriteRender != nullptr ? view->spriteRender->color : engine::Color::White();
      burst->Play();
    }
  }
  view->Reset();
}

void BP_GameController::SpawnStreak(BoardCell a, BoardCell b, engine::Rotation rotation) {
  engine::GameObject* streakTemplate = effectLine.Get();
  if (streakTemplate == nullptr || !_cellObjs.Contains(a.r, a.c) || !_cellObjs.Contains(b.r, b.c)) {
    return;
  }
  BP_BoardCellController* first = _cellObjs(a.r, a.c).Get();
  BP_BoardCellController* second = _cellObjs(b.r, b.c).Get();
  if (first == nullptr || second == nullptr) return;
  const engine::Vector3 p = first->gameObject()->position();
  const engine::Vector3 q = second->gameObject()->position();
  const engine::Vector3 mid{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f};
  SimplePool::Spawn(streakTemplate, mid, rotation);
}

engine::Routine BP_GameController::IEScoreRow(int r) {
  SpawnStreak({r, 4}, {r, 5}, engine::Rotation::Identity());
  const int n = boardSize;
  for (int i = 0; i < n; ++i) {
    co_await engine::WaitForSecondsRealtime(kCellStep);
    ClearCellView(r, i);
  }
}

engine::Routine BP_GameController::IEScoreColumn(int c) {
  SpawnStreak({4, c}, {5, c}, engine::Rotation{90.0f});
  const int n = boardSize;
  for (int i = 0; i < n; ++i) {
    co_await engine::WaitForSeconds(kCellStep);
    ClearCellView(i, c);
  }
}

engine::Routine BP_GameController::IEClearBlock(int block) {
  const int top = 3 * (block % 3);
  const int left = 3 * (block / 3);
  for (int k = 0; k < 9; ++k) {
    co_await engine::WaitForSeconds(kCellStep);
    ClearCellView(top + k / 3, left + k % 3);
  }
}

void BP_GameController::PlaySoundScore() { SoundManager::Instance()->PlaySound(soundScore); }
