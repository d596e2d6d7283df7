#pragma once

#include <array>
#include <string>
#include <vector>

#include "brixa/board/BoardBits.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Random.h"

// One shape of a dealer's catalogue, read once: its text, its grid and the board's words of it.
struct DealtPiece {
  std::string text;
  PieceGrid grid;
  bitboard::PieceMask mask;
};

// Where a game's hands come from: the shape texts of a new hand at a score, drawn from the
// game's own random source. The list returned is the dealer's and is valid until its next deal.
class HandDealer {
 public:
  virtual const std::vector<std::string>& DealHand(int score, engine::RandomSource& random) = 0;
  // A dealer whose catalogue is read once may deal its pieces themselves: fills `hand` with the
  // three pieces (each valid as long as the dealer) and returns true. The same draws as
  // DealHand. The default deals no pieces, and the game asks for the texts instead.
  virtual bool DealPieces(int score, engine::RandomSource& random,
                          std::array<const DealtPiece*, 3>& hand) {
    (void)score;
    (void)random;
    (void)hand;
    return false;
  }

 protected:
  HandDealer() = default;
  HandDealer(const HandDealer&) = default;
  HandDealer& operator=(const HandDealer&) = default;
  ~HandDealer() = default;
};
