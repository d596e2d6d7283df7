#pragma once

#include <array>
#include <cstdint>

#include "PieceSet.h"
#include "SimDealer.h"
#include "SimRandom.h"

namespace balance {

// One game in the bitboard model, turn by turn as the board controller plays it: a hand of
// three is dealt, each drop writes the piece, scores a point per cell, clears and scores the
// completed rows, columns and boxes, and after the third drop the next hand is dealt at the
// score reached. The game is over when no remaining piece fits anywhere.
class SimGame {
 public:
  SimGame(const SimDealer& dealer, const PieceSet& pieces) : _dealer(&dealer), _pieces(&pieces) {}

  // A new game: empty board, score 0, the first hand dealt from `seed`.
  void Start(std::uint64_t seed);
  // Drops the piece of a remaining slot with its top-left grid cell on bit `anchor`, which
  // must be one of fits[slot].
  void Drop(int slot, int anchor);

  const PieceShape& Shape(int slot) const {
    return _pieces->shapes[static_cast<std::size_t>(hand.piece[static_cast<std::size_t>(slot)])];
  }
  bool Remaining(int slot) const { return (remaining >> slot) & 1u; }

  Bits board = 0;
  int score = 0;
  int drops = 0;
  SimHand hand;
  unsigned remaining = 0;      // bit s: slot s not yet placed in this hand
  std::array<Bits, 3> fits{};  // where each remaining piece fits (0 for a placed one)
  bool gameOver = false;
  // The last drop (or Start) dealt a new hand; then dealScore is the score it was dealt at
  // and deadDeal tells whether one of its pieces fitted nowhere.
  bool dealt = false;
  int dealScore = 0;
  bool deadDeal = false;
  int lastLines = 0;  // lines the last drop completed

 private:
  void DealHand();
  void UpdateFits();

  const SimDealer* _dealer;
  const PieceSet* _pieces;
  SimRandom _random;
};

}  // namespace balance
