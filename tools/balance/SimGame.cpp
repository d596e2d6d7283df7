/*
 * Plays one game on bitboards: Start and Drop change the board and score, then refresh the fits,
 * from which the end of the game follows.
 */
#include "SimGame.h"

namespace balance {

void SimGame::Start(std::uint64_t seed) {
  _random.Seed(seed);
  board = 0;
  score = 0;
  drops = 0;
  lastLines = 0;
  DealHand();
}

void SimGame::DealHand() {
  _dealer->Deal(score, _random, hand);
  remaining = 0b111;
  UpdateFits();
  dealt = true;
  dealScore = score;
  // Valid as a test only here, while all three slots are still unplaced.
  deadDeal = fits[0] == 0 || fits[1] == 0 || fits[2] == 0;
}

void SimGame::UpdateFits() {
  bool any = false;
  for (int s = 0; s < 3; ++s) {
    Bits f = 0;
    if (Remaining(s)) f = Shape(s).Fits(board);
    fits[static_cast<std::size_t>(s)] = f;
    any = any || f != 0;
  }
  gameOver = !any;
}

void SimGame::Drop(int slot, int anchor) {
  const PieceShape& shape = Shape(slot);
  Bits cleared = 0;
  lastLines = shape.LinesCompleted(board, anchor, cleared);
  // The piece is added before clearing, since its own cells can be part of a completed line.
  board = (board | shape.At(anchor)) & ~cleared;
  score += shape.cellCount + BoardRules::ClearingPoints(lastLines);
  ++drops;
  remaining &= ~(1u << slot);
  dealt = false;
  if (remaining == 0) {
    DealHand();
  } else {
    UpdateFits();
  }
}

}  // namespace balance
