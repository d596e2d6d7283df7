// Board controller: completed boxes, rows and columns, their points, the panels and the
// timed steps that empty their views.
#include <algorithm>
#include <cstddef>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "common/SimplePool.h"
#include "common/SoundManager.h"

namespace {

// Seconds between two cells of one clearing step.
constexpr float kCellStep = 0.05f;

void Show(engine::GameObject* object) {
  if (object != nullptr) object->SetActive(true);
}

}  // namespace

int BP_GameController::ClearingPoints(int completed) const {
  return BoardRules::ClearingPoints(completed, scoreCombo);
}

void BP_GameController::CheckMap(const PlaceResult& result) {
  listCellScore.clear();
  listCol.assign(result.lines.touchedColumns.begin(), result.lines.touchedColumns.end());
  listRow.assign(result.lines.touchedRows.begin(), result.lines.touchedRows.end());
  // The model is empty at the completed cells already; their views follow cell by cell.
  for (const int b : result.lines.boxes) CheckBlock3x3(b);
  for (const int r : result.lines.rows) CheckRow(r);
  for (const int c : result.lines.columns) CheckCol(c);

  if (combo >= 1) {
    if (engine::TextLabel* label = textPoint.Get()) {
      label->SetText("+" + std::to_string(result.points));
      Show(label->gameObject());
    }
    if (combo >= 2) {
      if (BP_PanelCombo* panel = panelCombo.Get()) panel->SetCombo(combo);
    }
    if (numberTurn > 1) {
      const int entry = std::min(numberTurn, 4) - 2;
      if (BP_PanelCombo* panel = panelTurnCount[static_cast<std::size_t>(entry)].Get()) {
        Show(panel->gameObject());
      }
    }
    PlaySoundScore();
  }

  if (engine::TextLabel* label = textScore.Get()) label->SetText(std::to_string(_score));
  if (engine::TextLabel* label = textScoreGameOver.Get()) label->SetText(std::to_string(_score));

  if (result.showHighScore) Show(panelHighScore.Get());
  if (result.highScoreRaised) {
    if (engine::TextLabel* label = textHScore.Get()) label->SetText(std::to_string(_hScore));
  }
}

void BP_GameController::CheckBlock3x3(int block) {
  for (int k = 0; k < 9; ++k) listCellScore.push_back(BoardRules::BoxCell(block, k));
  StartRoutine(IEClearBlock(block));
}

void BP_GameController::CheckRow(int r) {
  for (int c = 0; c < BoardRules::kSize; ++c) listCellScore.push_back({r, c});
  StartRoutine(IEScoreRow(r));
}

void BP_GameController::CheckCol(int c) {
  for (int r = 0; r < BoardRules::kSize; ++r) listCellScore.push_back({r, c});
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

// A row steps on real time, its siblings (columns, boxes) on game time, as the game has always
// cleared them. Nothing in the game scales time today, so the two keep one pace; a slowed or
// stopped game time would still see its rows clear, and its columns and boxes wait with it.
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
  for (int k = 0; k < 9; ++k) {
    co_await engine::WaitForSeconds(kCellStep);
    const BoardCell cell = BoardRules::BoxCell(block, k);
    ClearCellView(cell.r, cell.c);
  }
}

void BP_GameController::PlaySoundScore() { SoundManager::Instance()->PlaySound(soundScore); }
