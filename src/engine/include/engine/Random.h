#pragma once

#include <cstdint>

namespace engine {

// The game's one source of randomness: seedable so that a seed plus a script replays a game.
// The generator is our own (xoshiro128**) so that a seed gives the same game everywhere.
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

 private:
  static std::uint32_t Next();
};

}  // namespace engine
