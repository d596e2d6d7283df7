#pragma once

#include <cstdint>

namespace engine {

// A random generator whose state is a value: our own xoshiro128** seeded through SplitMix64,
// so that a seed gives the same draws everywhere. The game draws from the one process-wide
// source behind Random; a tool that plays many games at once gives each game its own.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 0) { Seed(seed); }
  RandomSource(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3)
      : _s{s0, s1, s2, s3} {}

  void Seed(std::uint64_t seed);
  std::uint32_t Next();
  // A uniformly random integer in [minInclusive, maxExclusive); minInclusive when the range is
  // empty.
  int Range(int minInclusive, int maxExclusive);
  // A uniformly random float in [minInclusive, maxInclusive], both ends possible.
  float Range(float minInclusive, float maxInclusive);
  // A uniformly random float in [0, 1], both ends possible.
  float Value();

  // One SplitMix64 step: also how seeds are derived from other seeds.
  static std::uint64_t SplitMix(std::uint64_t& x);

 private:
  std::uint32_t _s[4];
};

// The game's one source of randomness: seedable so that a seed plus a script replays a game.
// Main thread only.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  // A uniformly random integer in [minInclusive, maxExclusive); returns minInclusive when the
  // range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A uniformly random float in [minInclusive, maxInclusive], both ends possible.
  static float Range(float minInclusive, float maxInclusive);
  // A uniformly random float in [0, 1], both ends possible.
  static float Value();
  // The process-wide source itself, for code that takes any source.
  static RandomSource& Source();
};

}  // namespace engine
