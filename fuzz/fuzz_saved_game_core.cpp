// The saved game restored by the board's model alone, without the scene and its views: the
// same input as the whole-scene target (the stored score, high score and continue right in the
// first 9 bytes, then the board text and the hand text split at the first NUL byte), tens of
// thousands of times a second. A restored game has a full grid, at most three well-formed
// pieces and no negative score, writes itself back as the same texts, and its game-over test
// answers; a refused one leaves the board empty.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/board/BoardGame.h"
#include "brixa/board/SavedGame.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

constexpr std::size_t kNumbers = 9;

std::int32_t ReadInt(const std::uint8_t* bytes) {
  const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
  std::int32_t out = 0;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  static engine::RandomSource random(1);
  static BoardGame game(nullptr, &random, 7);
  static SavedGame saved;
  static SavedGame written;

  std::uint8_t numbers[kNumbers] = {};
  std::memcpy(numbers, data, size < kNumbers ? size : kNumbers);
  const std::string_view rest =
      size > kNumbers
          ? std::string_view(reinterpret_cast<const char*>(data) + kNumbers, size - kNumbers)
          : std::string_view();
  const std::size_t split = rest.find('\0');
  saved.score = ReadInt(numbers);
  saved.highScore = ReadInt(numbers + 4);
  saved.canContinue = (numbers[8] & 1) == 0;
  saved.board.assign(rest.substr(0, split));
  saved.hand.assign(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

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
