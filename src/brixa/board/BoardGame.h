#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "brixa/board/BoardBits.h"
#include "brixa/board/BoardRules.h"
#include "brixa/board/HandDealer.h"
#include "brixa/board/SavedGame.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Random.h"

// What one drop did, for whoever shows it: the cells it filled, what it completed, its points,
// the streak and the high score after it, and whether it dealt a new hand or ended the game.
struct PlaceResult {
  // False when the slot holds no piece or the piece does not fit there; nothing changed then.
  bool placed = false;
  int slot = 0;
  int colorNumber = 0;  // written into the filled cells (palette colour + 1)
  int cellPoints = 0;   // one per filled cell
  int points = 0;       // clearing points
  CompletedLines lines;
  int streak = 0;                // clearing drops in a row, this one included (0: not clearing)
  bool highScoreRaised = false;  // the score passed the high score
  bool showHighScore = false;    // ... for the first time in this game, past 100
  bool dealt = false;            // the hand's last piece: a new hand was dealt
  bool gameOver = false;         // no remaining piece fits anywhere
  std::span<const BoardCell> Filled() const {
    return {_filled.cells, static_cast<std::size_t>(_filledCount)};
  }

 private:
  friend class BoardGame;
  // Room for every cell of the board, of which the first _filledCount are written: left
  // unwritten beyond them, since a drop fills a handful and a result is made at every drop.
  union FilledCells {
    FilledCells() {}
    BoardCell cells[BoardRules::kCellCount];
  };
  FilledCells _filled;
  int _filledCount = 0;
};

// The board's whole model as a value: the board, the hand of three with its colours, the
// score, the high score, the streak, the continue right, the items' uses left, and the step
// that plays a drop. No
// engine objects and no views: the board controller shows what a step returns, and the
// headless player, the golden games and the tools play the same core. A game draws its hands
// and colours from its own random source through a dealer; both are borrowed, never owned, and
// must outlive the game.
//
// The fields keep the board controller's names: the controller is this model plus its views.
class BoardGame {
 public:
  static constexpr int kHandSize = 3;
  // Rows emptied by the continue; rows and columns emptied by the bomb.
  static constexpr int kContinueRows = 3;
  static constexpr int kBombFirst = 3;
  static constexpr int kBombLast = 5;

  BoardGame() = default;
  BoardGame(HandDealer* handDealer, engine::RandomSource* source, int colors)
      : dealer(handDealer), random(source), colorCount(colors) {}

  // ---- The model ---------------------------------------------------------------------------
  BoardRules _boardCells;             // colour numbers, 0 empty
  std::vector<std::string> patterns;  // the hand's shape texts, "" for a placed slot
  std::array<PieceGrid, kHandSize> _handGrids;
  std::array<int, kHandSize> _handColors{};  // palette index of each slot's piece
  int numberBlockDrop = 0;                   // pieces of the hand placed so far
  int _score = 0;
  int _hScore = 0;
  int combo = 0;       // lines the last drop completed
  int numberTurn = 0;  // the streak: clearing drops in a row
  bool isShowHighScore = false;
  bool canContinue = true;  // the continue right of this game
  ItemCounts items{1, 1};   // uses left of item 1 (a new hand) and item 2 (the bomb)
  // The score raises the high score (not in a daily, which keeps its own best).
  bool keepsHighScore = true;
  BoardRules::PointsTable scoreCombo = BoardRules::kPointsTable;

  // ---- Where hands and colours come from -------------------------------------------------
  HandDealer* dealer = nullptr;
  engine::RandomSource* random = nullptr;
  int colorCount = 1;

  // ---- Steps -----------------------------------------------------------------------------
  // A new game: empty board, score 0, no streak, the continue right and the items back, a
  // hand dealt.
  void NewGame();
  // Deals a new hand at `score` and draws its colours; returns false (nothing dealt) without a
  // dealer or a random source.
  bool Deal(int score);
  // Takes a hand of known shapes ("" for a placed slot) and draws colours for its pieces.
  void TakeHand(std::span<const std::string> shapes);
  // Drops the hand's piece of `slot` with its top-left grid cell on (row, column).
  PlaceResult Place(int slot, int row, int column);
  // Drops any piece in the colour given, as the piece of `slot` (a slot outside the hand is
  // allowed and marks nothing placed).
  PlaceResult Place(int slot, const PieceGrid& piece, int colorCode, int row, int column);
  // Whether any piece of the hand not yet placed fits anywhere.
  bool AnyRemainingFits() const;
  // The anchors (bit 9 row + column of the top-left grid cell) at which the piece of `slot`
  // fits on `filled` (the board's filled cells); 0 for a placed slot or one outside the hand.
  bitboard::Bits FitMask(int slot, bitboard::Bits filled) const;
  bitboard::Bits FitMask(int slot) const;
  // The dealer's own piece of a remaining slot dealt as pieces (HandDealer::DealPieces);
  // null for a placed slot, one outside the hand, or a piece taken as a text.
  const DealtPiece* Piece(int slot) const;
  bool IsOver() const { return !AnyRemainingFits(); }
  // The continue bought with a video: spends the right and empties the top rows.
  void Continue();
  // The bomb: empties the middle three rows and columns.
  void UseBomb();
  // Uses left of item `id` (1 a new hand, 2 the bomb); 0 for any other id.
  int ItemCount(int id) const;
  // Spends one use of item `id`; false, with nothing spent, when none is left or the id is
  // not an item. What the item does is the caller's step (Deal, UseBomb).
  bool SpendItem(int id);
  // One use of each item again: a new game, or a start without a saved game.
  void RefillItems() { items = ItemCounts{1, 1}; }

  // ---- The saved game --------------------------------------------------------------------
  // Fills `out` (reusing its strings) with this game as storage keeps it.
  void WriteSaved(SavedGame& out) const;
  // Restores board, hand (colours drawn again), score and items; false, with the board empty
  // and the rest untouched, for a board text that cannot be read or a score below 0.
  bool ReadSaved(const SavedGame& saved, std::string* why = nullptr);

 private:
  void SetSlot(std::size_t slot, const std::string& shape, bool drawColor);
  // The drop itself, once the piece is known to fit.
  PlaceResult PlaceFitting(int slot, const PieceGrid& piece, int colorCode, int row, int column);
  // Finds where each remaining piece fits on `filled` and keeps it for the questions that follow
  // on the same board and hand.
  void KeepFits(bitboard::Bits filled);
  // Each slot's grid as the board's words, made with the grid.
  std::array<bitboard::PieceMask, kHandSize> _handMasks{};
  std::array<const DealtPiece*, kHandSize> _handPieces{};
  // Where each slot's piece fits on the board `_fitsBoard`, while `_fitsKept`.
  std::array<bitboard::Bits, kHandSize> _fits{};
  bitboard::Bits _fitsBoard = 0;
  bool _fitsKept = false;
  int DrawColor();
};
