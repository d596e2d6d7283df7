/*
 * Plays the board game as plain data, without views. A hand is dealt, taken or restored into
 * slots; a drop fills cells, scores, empties completed lines and, after the third piece, deals
 * again, and its result tells the caller what changed. Each slot is held as text, grid, bit mask
 * and sometimes the dealer's own piece, which have to change together; an empty text marks the
 * slot as placed. Where the pieces fit is kept after a drop or deal and reused only while the
 * board's filled cells are the same.
 */
#include "brixa/board/BoardGame.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "brixa/board/SavedHand.h"

namespace {

constexpr std::size_t kSlots = static_cast<std::size_t>(BoardGame::kHandSize);

}  // namespace

// Without a random source every piece gets colour 0, so a hand can still be taken or restored.
int BoardGame::DrawColor() { return random != nullptr ? random->Range(0, colorCount) : 0; }

void BoardGame::SetSlot(std::size_t slot, const std::string& shape, bool drawColor) {
  // A malformed text leaves an empty grid, which fits anywhere and fills nothing; the hand
  // readers refuse such texts before they get here.
  if (!ParseShapeText(shape, _handGrids[slot])) _handGrids[slot] = PieceGrid{};
  _handMasks[slot] = bitboard::PieceMask::Of(_handGrids[slot]);
  // A piece taken as text has no dealer piece; a pointer left from the hand before would make
  // Piece() return the wrong one.
  _handPieces[slot] = nullptr;
  // FitMask checks the kept answers against the board only, not the shape, so a new shape on the
  // same board has to drop them here.
  _fitsKept = false;
  if (drawColor) _handColors[slot] = DrawColor();
}

// The high score is kept. Deal comes last, since it may work out the fits and needs the emptied
// board for that.
void BoardGame::NewGame() {
  canContinue = true;
  RefillItems();
  _score = 0;
  numberTurn = 0;
  isShowHighScore = false;
  _boardCells.Clear();
  Deal(_score);
}

bool BoardGame::Deal(int score) {
  if (dealer == nullptr || random == nullptr) return false;
  std::array<const DealtPiece*, kSlots> pieces{};
  // Dealer pieces bring their grid and mask ready made, so no text is parsed. The slots keep
  // pointers to them, so they must stay alive while the hand is in play.
  if (dealer->DealPieces(score, *random, pieces)) {
    patterns.resize(kSlots);
    numberBlockDrop = 0;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      patterns[slot] = pieces[slot]->text;
      _handGrids[slot] = pieces[slot]->grid;
      _handMasks[slot] = pieces[slot]->mask;
      _handPieces[slot] = pieces[slot];
      _handColors[slot] = DrawColor();
    }
    KeepFits(bitboard::Filled(_boardCells));
    return true;
  }
  const std::vector<std::string>& dealt = dealer->DealHand(score, *random);
  // A hand is three pieces; any further shapes the dealer gives are not part of it.
  const std::size_t count = std::min(dealt.size(), kSlots);
  patterns.assign(dealt.begin(), dealt.begin() + static_cast<std::ptrdiff_t>(count));
  if (!patterns.empty()) numberBlockDrop = 0;
  for (std::size_t slot = 0; slot < patterns.size(); ++slot) SetSlot(slot, patterns[slot], true);
  return true;
}

// Slots already placed count as drops: "", a shape, "" gives a count of 2, so the next drop
// completes the hand and deals.
void BoardGame::TakeHand(std::span<const std::string> shapes) {
  const std::size_t count = std::min(shapes.size(), kSlots);
  patterns.assign(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(count));
  numberBlockDrop = 0;
  for (std::size_t slot = 0; slot < patterns.size(); ++slot) {
    if (patterns[slot].empty()) {
      ++numberBlockDrop;
      continue;
    }
    SetSlot(slot, patterns[slot], true);
  }
}

PlaceResult BoardGame::Place(int slot, int row, int column) {
  if (slot < 0 || slot >= static_cast<int>(patterns.size()) ||
      patterns[static_cast<std::size_t>(slot)].empty()) {
    PlaceResult none;
    none.slot = slot;
    return none;
  }
  const auto s = static_cast<std::size_t>(slot);
  // The slot's words answer the fit at once; the grid is asked only where they say no, since a
  // grid may fit with an empty edge of it off the board.
  _boardCells.Resync();
  if (s < kSlots && BoardRules::Contains(row, column)) {
    // Row 2, column 4 gives anchor 2 * 9 + 4 = 22, and bit 22 of the fit mask answers for that
    // cell.
    const int anchor = row * BoardRules::kSize + column;
    if ((_handMasks[s].Fits(_boardCells.FilledWord()) >> anchor) & 1u) {
      return PlaceFitting(slot, _handGrids[s], _handColors[s], row, column);
    }
  }
  return Place(slot, _handGrids[s], _handColors[s], row, column);
}

PlaceResult BoardGame::Place(int slot, const PieceGrid& piece, int colorCode, int row, int column) {
  _boardCells.Resync();
  if (!_boardCells.Fits(piece, row, column)) {
    PlaceResult none;
    none.slot = slot;
    return none;
  }
  return PlaceFitting(slot, piece, colorCode, row, column);
}

PlaceResult BoardGame::PlaceFitting(int slot, const PieceGrid& piece, int colorCode, int row,
                                    int column) {
  PlaceResult result;
  result.slot = slot;
  result.placed = true;
  // 0 means an empty cell, so palette colour 0 is stored as 1.
  result.colorNumber = colorCode + 1;
  if (slot >= 0 && slot < static_cast<int>(patterns.size())) {
    patterns[static_cast<std::size_t>(slot)].clear();
    if (slot < kHandSize) _handPieces[static_cast<std::size_t>(slot)] = nullptr;
  }

  // The piece's cells in reading order: the order in which the completed lines are found.
  for (int i = 0; i < piece.rows; ++i) {
    for (int j = 0; j < piece.cols; ++j) {
      if (piece.At(i, j) != 1) continue;
      const BoardCell cell{row + i, column + j};
      _boardCells.Set(cell.r, cell.c, result.colorNumber);
      // The result's cells start out unconstructed; this begins the life of just the one being
      // written.
      std::construct_at(&result._filled.cells[result._filledCount++], cell);
    }
  }
  result.cellPoints = result._filledCount;
  _score = BoardRules::AddPoints(_score, result.cellPoints);

  // Lines are found while their cells are still filled and emptied further down, after scoring.
  // Three drops completing 1, 2 and 0 lines give streaks of 1, 2 and 0.
  result.lines = _boardCells.CompletedBy(result.Filled());
  combo = result.lines.Count();
  result.points = BoardRules::ClearingPoints(combo, scoreCombo);
  _score = BoardRules::AddPoints(_score, result.points);
  numberTurn = combo >= 1 ? numberTurn + 1 : 0;
  result.streak = numberTurn;

  if (keepsHighScore && _score > _hScore) {
    result.highScoreRaised = true;
    // Tests the old high score, before it is replaced. From 90, a score of 105 raises it without
    // the notice; the next drop then passes 105 and sets it, once per game.
    if (_hScore > 100 && !isShowHighScore) {
      isShowHighScore = true;
      result.showHighScore = true;
    }
    _hScore = _score;
  }
  _boardCells.EmptyLines(result.lines);

  ++numberBlockDrop;
  // Runs after the lines are emptied, so the new hand meets the final board and score. Deal
  // overwrites the slot grids and `piece` may be one of them, so don't read it below.
  if (numberBlockDrop == kHandSize) result.dealt = Deal(_score);
  if (!result.dealt) KeepFits(_boardCells.FilledWord());
  result.gameOver = !AnyRemainingFits();
  return result;
}

void BoardGame::KeepFits(bitboard::Bits filled) {
  for (int slot = 0; slot < kHandSize; ++slot) {
    _fits[static_cast<std::size_t>(slot)] = FitMask(slot, filled);
  }
  _fitsBoard = filled;
  _fitsKept = true;
}

// A hand with no pieces left counts as fitting nowhere, which means the game is over.
bool BoardGame::AnyRemainingFits() const {
  for (int slot = 0; slot < kHandSize; ++slot) {
    if (FitMask(slot) != 0) return true;
  }
  return false;
}

bitboard::Bits BoardGame::FitMask(int slot) const {
  const bitboard::Bits filled = bitboard::Filled(_boardCells);
  // After a continue or a bomb changes the filled cells, the words differ and the fit is worked
  // out afresh.
  if (_fitsKept && filled == _fitsBoard && slot >= 0 && slot < kHandSize &&
      slot < static_cast<int>(patterns.size()) &&
      !patterns[static_cast<std::size_t>(slot)].empty()) {
    return _fits[static_cast<std::size_t>(slot)];
  }
  return FitMask(slot, filled);
}

const DealtPiece* BoardGame::Piece(int slot) const {
  if (slot < 0 || slot >= kHandSize || slot >= static_cast<int>(patterns.size())) return nullptr;
  const auto s = static_cast<std::size_t>(slot);
  return patterns[s].empty() ? nullptr : _handPieces[s];
}

bitboard::Bits BoardGame::FitMask(int slot, bitboard::Bits filled) const {
  if (slot < 0 || slot >= static_cast<int>(patterns.size()) || slot >= kHandSize) return 0;
  const auto s = static_cast<std::size_t>(slot);
  if (patterns[s].empty()) return 0;
  return _handMasks[s].Fits(filled);
}

// Score, streak and hand stay as they are; the caller has to test again whether a piece fits.
void BoardGame::Continue() {
  canContinue = false;
  for (int r = 0; r < kContinueRows; ++r) {
    for (int c = 0; c < BoardRules::kSize; ++c) _boardCells.Set(r, c, 0);
  }
}

// Rows and columns 3 to 5 share 9 cells, so 27 + 27 - 9 = 45 cells are emptied, for no points.
void BoardGame::UseBomb() {
  for (int r = kBombFirst; r <= kBombLast; ++r) {
    for (int c = 0; c < BoardRules::kSize; ++c) _boardCells.Set(r, c, 0);
  }
  for (int c = kBombFirst; c <= kBombLast; ++c) {
    for (int r = 0; r < BoardRules::kSize; ++r) _boardCells.Set(r, c, 0);
  }
}

int BoardGame::ItemCount(int id) const {
  if (id < 1 || id > static_cast<int>(items.size())) return 0;
  return items[static_cast<std::size_t>(id - 1)];
}

bool BoardGame::SpendItem(int id) {
  // Also turns away ids that are not items, which keeps the index below in range.
  if (ItemCount(id) <= 0) return false;
  --items[static_cast<std::size_t>(id - 1)];
  return true;
}

// Colours and streak are not written, so a restored hand gets newly drawn colours.
void BoardGame::WriteSaved(SavedGame& out) const {
  _boardCells.WriteText(out.board);
  SavedHand::Format(patterns, out.hand);
  out.score = _score;
  out.highScore = _hScore;
  out.canContinue = canContinue;
  out.items = items;
}

bool BoardGame::ReadSaved(const SavedGame& saved, std::string* why) {
  _boardCells.Clear();
  // No saved board is not damage: it returns false and leaves `why` untouched.
  if (saved.board.empty()) return false;
  // Points only ever add up from 0: a stored score below it is damage, like a broken board.
  if (saved.score < 0 || saved.highScore < 0) {
    if (why != nullptr) *why = "the stored score or high score is below 0";
    return false;
  }
  BoardTextFault fault;
  if (!_boardCells.ReadText(saved.board, &fault)) {
    if (why != nullptr) *why = fault.Describe();
    return false;
  }

  SavedHand::Parse(saved.hand, kSlots, patterns);
  numberBlockDrop = 0;
  bool anyPiece = false;
  for (std::size_t slot = 0; slot < patterns.size(); ++slot) {
    if (patterns[slot].empty()) {
      ++numberBlockDrop;
      continue;
    }
    SetSlot(slot, patterns[slot], true);
    anyPiece = true;
  }
  // No piece left in the saved hand: a new one is dealt.
  if (!anyPiece) patterns.clear();

  _score = saved.score;
  items = saved.items;
  // A saved 320 against a high score of 320 means the record was already reached, so the notice is
  // not repeated; 150 against 320 can still earn it.
  isShowHighScore = saved.score >= saved.highScore;
  return true;
}
