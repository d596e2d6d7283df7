// Board controller: the placement test run on every drag frame, its preview, and the drop.
#include <cmath>
#include <cstddef>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SoundManager.h"
#include "engine/Expect.h"
#include "engine/Log.h"

namespace {

// The nearest whole cell to a quotient of the anchor search: rounded in double precision with
// halfway cases going to the even neighbour (the default rounding mode), so 2.5 anchors in row
// 2 and 3.5 in row 4. A pointer far off the board (or a board not laid out yet) still gives a
// value the int conversion can hold; it simply lies off the board.
int RoundToCell(float quotient) {
  constexpr double kLimit = 1.0e6;
  const double q = static_cast<double>(quotient);
  if (!(q > -kLimit)) return static_cast<int>(-kLimit);  // also NaN
  if (q > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(std::nearbyint(q));
}

}  // namespace

BoardCell BP_GameController::AnchorCell(engine::Vector3 topLeftCell) const {
  const float qr = (paddingTop - topLeftCell.y) / _cellSize;
  const float qc = (topLeftCell.x - paddingLeft) / _cellSize;
  return {RoundToCell(qr), RoundToCell(qc)};
}

engine::Vector3 BP_GameController::CellCentre(int r, int c) const {
  return {paddingLeft + _cellSize * static_cast<float>(c),
          paddingTop - _cellSize * static_cast<float>(r), 0.0f};
}

bool BP_GameController::CheckBoardAtPos(engine::Vector3 topLeftCell, const PieceGrid& value,
                                        int numberRow, int numberCol) {
  const BoardCell anchor = AnchorCell(topLeftCell);
  return CheckBoardAtCell(anchor.r, anchor.c, value, numberRow, numberCol);
}

bool BP_GameController::CheckBoardAtCell(int r0, int c0, const PieceGrid& value, int numberRow,
                                         int numberCol) {
  for (const auto& view : listCellSprite) {
    if (BP_BoardCellController* v = view.Get()) v->Reset();
  }
  for (const auto& view : listCellEat) {
    if (BP_BoardCellController* v = view.Get()) v->ResetColor();
  }
  listCellSprite.clear();
  listCellEat.clear();

  _cellBlock = _boardCells;  // a plain copy of 81 cells
  _previewAnchor = {r0, c0};
  _previewFits = false;

  // The caller's row and column counts never reach past the grid itself.
  const int rows = numberRow < value.rows ? numberRow : value.rows;
  const int cols = numberCol < value.cols ? numberCol : value.cols;

  bool fits = true;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      if (value.At(i, j) != 1) continue;
      // Every free cell under the piece is collected, even after a failure.
      if (GetCell(r0 + i, c0 + j)) {
        _cellBlock(r0 + i, c0 + j) = 1;
      } else {
        fits = false;
      }
    }
  }
  if (!fits) return false;

  for (const auto& view : listCellSprite) {
    if (BP_BoardCellController* v = view.Get()) v->SetSpriteAndColor(spriteDrop, colorDrop);
  }

  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      if (value.At(i, j) != 1) continue;
      const int r = r0 + i;
      const int c = c0 + j;
      GetCellEatRow(r, c);
      listCellEat.insert(listCellEat.end(), listCheck.begin(), listCheck.end());
      GetCellEatCol(r, c);
      listCellEat.insert(listCellEat.end(), listCheck.begin(), listCheck.end());
    }
  }
  for (int b = 0; b < BoardRules::kBoxCount; ++b) {
    GetCellEat3x3(b);
    listCellEat.insert(listCellEat.end(), listCheck.begin(), listCheck.end());
  }

  for (const auto& view : listCellEat) {
    if (BP_BoardCellController* v = view.Get()) v->SetSpriteAndColor(spriteDrop, colorEat);
  }
  _previewFits = true;
  return true;
}

bool BP_GameController::GetCell(int r, int c) {
  if (!_boardCells.Contains(r, c) || _boardCells(r, c) != 0) return false;
  listCellSprite.push_back(_cellObjs(r, c));
  return true;
}

// The scans of the preview: a row is highlighted from its other cells, a column from its other
// rows, a box whole; each leaves the views in listCheck, or nothing when the line is not full.
void BP_GameController::GetCellEatRow(int r, int c) {
  listCheck.clear();
  if (!_cellBlock.IsRowFull(r, c)) return;
  for (int i = 0; i < BoardRules::kSize; ++i) {
    if (i != c) listCheck.push_back(_cellObjs(r, i));
  }
}

void BP_GameController::GetCellEatCol(int r, int c) {
  listCheck.clear();
  if (!_cellBlock.IsColumnFull(c, r)) return;
  for (int i = 0; i < BoardRules::kSize; ++i) {
    if (i != r) listCheck.push_back(_cellObjs(i, c));
  }
}

void BP_GameController::GetCellEat3x3(int block) {
  listCheck.clear();
  if (!_cellBlock.IsBoxFull(block)) return;
  for (int k = 0; k < 9; ++k) {
    const BoardCell cell = BoardRules::BoxCell(block, k);
    listCheck.push_back(_cellObjs(cell.r, cell.c));
  }
}

void BP_GameController::DropBlock(int colorCode, BP_BlockController* block, int index) {
  PlaySoundDrop();
  const bool slotExists = index >= 0 && index < static_cast<int>(spawnedBlocks.size());
  if (slotExists) lastBlock = spawnedBlocks[static_cast<std::size_t>(index)];

  // The cells of the lines about to clear keep the drop sprite, untinted, until their
  // clearing steps reset them.
  for (const auto& view : listCellEat) {
    if (BP_BoardCellController* v = view.Get()) v->ResetColor();
  }
  listCellSprite.clear();

  // The piece lands where the last preview anchored it, in the colour it shows.
  WireModel();
  const PlaceResult result =
      _previewFits && block != nullptr
          ? Place(index, block->GetValue(), colorCode, _previewAnchor.r, _previewAnchor.c)
          : Place(index, _previewAnchor.r, _previewAnchor.c);
  _previewFits = false;
  // A piece is let go onto the board only where its preview fitted.
  if (!ENGINE_EXPECT(result.placed, "BP_GameController: a drop at (" +
                                        std::to_string(_previewAnchor.r) + ", " +
                                        std::to_string(_previewAnchor.c) +
                                        ") that the preview did not fit; nothing is placed")) {
    return;
  }

  // The drop's line goes before the line of any hand it dealt (logged when shown).
  session.recorder.Drop(index, _previewAnchor.r, _previewAnchor.c);
  const DataManager::Batch batch;  // what one drop changes reaches storage in one write
  ShowDrop(result);
  // Saved once, with the clearing and the new hand: a phone may end the app without a quit.
  // A drop that ends the game (or lands while its end is pending) keeps its points; its board
  // was dropped with the game.
  if (IsGameOver()) {
    canContinue = Context::canContinue;
    WriteSaved(_saved);
    _saved.board.clear();
    _saved.hand.clear();
    SaveReplayLog();
    Store().Write(_saved);
  } else {
    SaveData();
  }
}

void BP_GameController::ShowDrop(const PlaceResult& result) {
  const int colorCode = result.colorNumber - 1;
  const bool colorExists = colorCode >= 0 && colorCode < static_cast<int>(cellColors.size());
  listCellCheck.clear();
  for (const BoardCell& cell : result.Filled()) {
    listCellCheck.push_back(cell);
    BP_BoardCellController* v =
        _cellObjs.Contains(cell.r, cell.c) ? _cellObjs(cell.r, cell.c).Get() : nullptr;
    // The preview left the drop sprite here, unless a clearing step reset this view after
    // the last preview (a release in the frame after it): the sprite is set again with the tint.
    if (v != nullptr && colorExists)
      v->SetSpriteAndColor(spriteDrop, cellColors[static_cast<std::size_t>(colorCode)]);
  }

  CheckMap(result);

  if (result.dealt) {
    ShowDealtHand();
  } else if (!session.IsReplay() || numberBlockDrop < kHandSize) {
    // A replay being watched shows its next hand itself.
    CheckGameOver();
  }
}

bool BP_GameController::PlayDrop(int slot, int r, int c) {
  if (slot < 0 || slot >= static_cast<int>(spawnedBlocks.size())) return false;
  BP_BlockController* piece = spawnedBlocks[static_cast<std::size_t>(slot)].Get();
  if (piece == nullptr || !piece->gameObject()->activeSelf()) return false;
  if (currentBlock || !_boardCells.Fits(piece->GetValue(), r, c)) return false;
  // The path of a held piece, as keyboard play takes it: picked up, moved over the cell, let go.
  _playingDrop = true;
  piece->OnSelectBlock();
  piece->MoveToCell(r, c);
  piece->OnUnSelectBlock();
  _playingDrop = false;
  return !piece->gameObject()->activeSelf();
}

void BP_GameController::ClearColor() {
  for (const auto& view : listCellSprite) {
    if (BP_BoardCellController* v = view.Get()) v->Reset();
  }
  PlaySoundDrop();
  listCellSprite.clear();
}

bool BP_GameController::CheckBlockAtPos(int r, int c, const PieceGrid& value) const {
  return _boardCells.Fits(value, r, c);
}

void BP_GameController::ShowBlockAvailable(int r, int c, const PieceGrid& value) {
  for (int i = 0; i < value.rows; ++i) {
    for (int j = 0; j < value.cols; ++j) {
      if (value.At(i, j) != 1 || !_cellObjs.Contains(r + i, c + j)) continue;
      BP_BoardCellController* v = _cellObjs(r + i, c + j).Get();
      if (v != nullptr && v->spriteRender != nullptr)
        v->spriteRender->color = engine::Color::Grey();
    }
  }
}

void BP_GameController::PlaySoundDrop() { SoundManager::Instance()->PlaySound(soundDrop); }
