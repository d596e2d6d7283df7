#include "brixa/supply/RandomBlock.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "brixa/supply/BP_BlockSpawnController.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

RandomBlockState& State() { return BP_BlockSpawnController::Instance()->randomBlock; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<float>& random_block_state::ListRate() { return State().listRate; }
int& random_block_state::Index() { return State().index; }
std::array<int, 3>& random_block_state::Block() { return State().block; }
std::vector<float>& random_block_state::Rate() { return State().rate; }

bool RandomBlock::TryParseRate(std::string_view text, float& value) {
  // Check the grammar first so that strtof sees only plain decimal numbers (no "inf", "nan",
  // hexadecimal or leading spaces), then let it do the rounding.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;

  const std::string copy(text);  // strtof needs a terminated text
  const float parsed = std::strtof(copy.c_str(), nullptr);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

const std::array<int, 3>& RandomBlock::GetBlock(const std::vector<std::string>& rates) {
  return GetBlock(rates, engine::Random::Source());
}

const std::array<int, 3>& RandomBlock::GetBlock(const std::vector<std::string>& rates,
                                                engine::RandomSource& random) {
  std::vector<float>& parsed = State().rate;
  parsed.clear();
  for (const std::string& text : rates) {
    float value = 0.0f;
    if (!TryParseRate(text, value)) {
      engine::Log::Error("RandomBlock: rate \"" + engine::Excerpt(text) +
                         "\" is not a number; it counts as 0");
      value = 0.0f;
    }
    parsed.push_back(value);
  }
  return GetBlock(parsed, random);
}

const std::array<int, 3>& RandomBlock::GetBlock(const std::vector<float>& rates) {
  return GetBlock(rates, engine::Random::Source());
}

const std::array<int, 3>& RandomBlock::GetBlock(const std::vector<float>& rates,
                                                engine::RandomSource& random) {
  RandomBlockState& state = State();
  // The rates may be the state's own parsed list: they are copied before anything changes.
  state.listRate.assign(rates.begin(), rates.end());
  state.block =
      ChooseGroups(state.listRate.data(), static_cast<int>(state.listRate.size()), random);
  state.index = 3;
  return state.block;
}

std::array<int, 3> RandomBlock::ChooseGroups(float* weights, int count,
                                             engine::RandomSource& random) {
  std::array<int, 3> chosenGroups{};
  for (int draw = 0; draw < 3; ++draw) {
    const float r = random.Value();
    int chosen = -1;
    float sum = 0.0f;
    for (int k = 0; k < count; ++k) {
      sum += weights[k];
      if (r < sum) {
        chosen = k;
        break;
      }
    }
    if (chosen < 0) {
      // The weights of this draw add up to at most r (r can be exactly 1): take the last group
      // that still has weight, so a draw never deals from a group the rate list gives nothing.
      chosen = 0;
      for (int k = count - 1; k >= 0; --k) {
        if (weights[k] > 0.0f) {
          chosen = k;
          break;
        }
      }
    }
    chosenGroups[static_cast<std::size_t>(draw)] = chosen;

    // The third draw is the last: its updates would divide by zero and are never read.
    if (draw == 2) break;
    const float left = static_cast<float>(3 - draw);   // pieces still to draw, this one included
    const float after = static_cast<float>(2 - draw);  // pieces still to draw after this one
    if (chosen < count) {
      float& w = weights[chosen];
      w = (w * left - 1.0f) / after;
      if (w < 0.0f) w = 0.0f;
    }
    for (int k = 0; k < count; ++k) weights[k] = weights[k] * left / after;
  }
  return chosenGroups;
}
