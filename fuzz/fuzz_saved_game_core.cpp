// The saved game restored by the board's model alone, without the scene and its views: the
// same input as the whole-scene target (the stored score, high score and continue right in the
// first 9 bytes, then the board text and the hand text split at the first NUL byte), tens of
// thousands of times a second. A restored game has a full grid, at most three well-formed
// pieces and no negative score, writes itself back as the same texts, and its game-over test
// answers; a refused one leaves the board empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "SavedGameInput.h"
#include "brixa/board/BoardGame.h"
#include "brixa/board/SavedGame.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"
#include "engine/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  static engine::RandomSource random(1);
  static BoardGame game(nullptr, &random, 7);
  static SavedGame saved;
  static SavedGame written;

  const SavedGameInput input(data, size);
  saved.score = input.score;
  saved.highScore = input.highScore;
  saved.canContinue = !input.continueFlag;  // the flag byte is the stored "continue used"
  saved.board.assign(input.board);
  saved.hand.assign(input.hand);

  random.Seed(1);
  game.patterns.clear();
  game._score = 0;
  if (!game.ReadSaved(saved)) {
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) Check(game._boardCells(r, c) == 0);
    }
    return 0;
  }
  Check(game._boardCells.rows() == 9 && game._boardCells.cols() == 9);
  Check(game.patterns.size() <= 3);
  Check(game._score >= 0);
  PieceGrid grid;
  for (const std::string& shape : game.patterns) {
    Check(shape.empty() || ParseShapeText(shape, grid));
  }
  game.AnyRemainingFits();

  // What the model writes back reads back as the same game.
  game.WriteSaved(written);
  Check(written.board.size() >= 161);
  const std::string board = written.board;
  const std::string hand = written.hand;
  Check(game.ReadSaved(written));
  game.WriteSaved(written);
  Check(written.board == board && written.hand == hand);
  return 0;
}
