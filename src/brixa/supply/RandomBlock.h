#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/ShellField.h"
#include "engine/Random.h"

// The working state of the weighted choice, kept by the dealer that uses it.
struct RandomBlockState {
  std::vector<float> listRate;
  int index = 0;
  std::array<int, 3> block = {0, 0, 0};
  std::vector<float> rate;
};

namespace random_block_state {
std::vector<float>& ListRate();
int& Index();
std::array<int, 3>& Block();
std::vector<float>& Rate();
}  // namespace random_block_state

// The weighted choice of the three group numbers of a hand. Its working state belongs to the
// dealer of the session (BP_BlockSpawnController) and is shared by every call (main thread
// only): two choices never run at once.
class RandomBlock {
 public:
  // Working weights of the choice in progress; after a choice, the weights before its last draw.
  static constexpr ShellField<&random_block_state::ListRate> listRate{};
  // The number of the piece being drawn, 0 to 2.
  static constexpr ShellField<&random_block_state::Index> index{};
  // The chosen group numbers; the same array is returned by every call and overwritten by the
  // next.
  static constexpr ShellField<&random_block_state::Block> block{};
  // The rate list parsed to numbers.
  static constexpr ShellField<&random_block_state::Rate> rate{};

  // Parses every text as a decimal number (a point as the decimal separator) into `rate`, then
  // makes the weighted choice. A text that is not a number counts as weight 0, with a logged
  // error; the dealer refuses such tables before they get here.
  static const std::array<int, 3>& GetBlock(const std::vector<std::string>& rates);
  // The same, drawn from the given source.
  static const std::array<int, 3>& GetBlock(const std::vector<std::string>& rates,
                                            engine::RandomSource& random);
  // The weighted choice of three group numbers from the weights of the first draw.
  static const std::array<int, 3>& GetBlock(const std::vector<float>& rates);
  static const std::array<int, 3>& GetBlock(const std::vector<float>& rates,
                                            engine::RandomSource& random);
  // The choice itself, on `count` working weights changed in place (afterwards they are the
  // weights of the third draw) and any random source: the game's, or a simulated game's own.
  static std::array<int, 3> ChooseGroups(float* weights, int count, engine::RandomSource& random);

  // Reads one rate: optional sign, digits with an optional fraction after a point, optional
  // exponent; the whole text, nothing around it, and a finite single-precision value.
  static bool TryParseRate(std::string_view text, float& value);
};
