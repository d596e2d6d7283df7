#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brixa/board/HandDealer.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/RandomBlock.h"
#include "common/PersistentSingleton.h"
#include "engine/Random.h"

// The dealer: turns the score into three shape texts for the next hand. A table of score
// thresholds picks a rate list, the weighted choice of RandomBlock turns it into three group
// numbers, each group of the catalogue gives one shape at random, and the three are shuffled.
// The table is built in; a text stored under "GROUP_BLOCK" replaces it for the life of the
// process when it is read at start (or at the first request, when that comes first).
class BP_BlockSpawnController : public PersistentSingleton<BP_BlockSpawnController>,
                                public HandDealer {
 public:
  static const char* SingletonName() { return "BP_BlockSpawnController"; }

  // The catalogue to deal from (set by the scene; shared, so it outlives every dealer).
  std::shared_ptr<BP_BlockPatternGroup> blockGroup;
  // The thresholds of the table in force, in table order.
  std::vector<int> scoreTarget;
  // The rate list chosen for the last hand, and it split at every colon.
  std::string config;
  std::vector<std::string> configSplit;
  // The hand being built: the same list is emptied and refilled at every request.
  std::vector<std::string> result;
  // The table in force: threshold text -> rate list, in table order.
  std::vector<std::pair<std::string, std::string>> dictScoreGroup;
  // The stored text has been read.
  bool hasGetConfig = false;
  // The working state of the weighted choice (RandomBlock).
  RandomBlockState randomBlock;
  // The table the game ships with, kept apart from the one in force.
  std::vector<int> builtInScoreTarget;
  std::vector<std::pair<std::string, std::string>> builtInScoreGroup;

  BP_BlockSpawnController();

  void Start() override;

  // Three shape texts for a hand at this score. Returns `result` itself: the caller may change
  // its entries until the next request empties and refills it.
  // With `builtInTable`, the hand comes from the built-in table whatever table is in force (the
  // daily challenge is the same for everyone).
  std::vector<std::string>& GetBlockSpawnData(int currentScore, bool builtInTable = false);
  // The same hand drawn from the given source: a game with its own source deals its own hands.
  std::vector<std::string>& GetBlockSpawnData(int currentScore, engine::RandomSource& random,
                                              bool builtInTable = false);
  const std::vector<std::string>& DealHand(int score, engine::RandomSource& random) override {
    return GetBlockSpawnData(score, random);
  }
  // Reads the stored dealing table; a damaged one leaves the built-in table in force.
  void GetConfigData();
  // What decides the shapes this dealer can deal, as one number: a 32-bit FNV-1a of the table
  // (in force, or the built-in one) in its stored JSON form, a line feed, and the catalogue's
  // groups (shape texts joined by "|", groups by ";"). A replay names it to be played only
  // where the same pieces could have been dealt.
  std::uint32_t Fingerprint(bool builtInTable);

  // Fisher-Yates from the end.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    Shuffle(list, engine::Random::Source());
  }
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::RandomSource& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = random.Range(0, n);
      --n;
      std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }
};
