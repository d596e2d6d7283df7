/*
 * Turns a seed into a repeatable stream of 32-bit numbers (xoshiro128**) and shapes it into int
 * and float ranges. Seed expands one 64-bit value through SplitMix into the four state words, Next
 * advances them, and Value and both Range methods draw from Next. The static Random functions
 * forward to one shared source, so their callers all move the same stream.
 */
#include "engine/Random.h"

namespace engine {

namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

std::uint64_t RandomSource::SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void RandomSource::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix(x);
  const std::uint64_t b = SplitMix(x);
  _s[0] = static_cast<std::uint32_t>(a);
  _s[1] = static_cast<std::uint32_t>(a >> 32);
  _s[2] = static_cast<std::uint32_t>(b);
  _s[3] = static_cast<std::uint32_t>(b >> 32);
  // Next only shifts, rotates and xors the state, so four zero words would stay zero forever.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

std::uint32_t RandomSource::Next() {
  const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  const std::uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, as INT_MAX minus INT_MIN does not fit an int. For Range(0, 6) a draw of
  // 0x80000000 gives 0x80000000 * 6 >> 32 = 3; pick stays below span, so maxExclusive is not
  // returned.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noticing.
  const std::uint64_t pick = (static_cast<std::uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(pick));
}

float RandomSource::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

// Built on first use from fixed words, so each run yields the same sequence until InitState is
// called.
RandomSource& Random::Source() {
  static RandomSource source(0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0BADF00Du);
  return source;
}

void Random::InitState(std::uint64_t seed) { Source().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) {
  return Source().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return Source().Range(minInclusive, maxInclusive);
}
float Random::Value() { return Source().Value(); }

}  // namespace engine
