#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PieceSet.h"
#include "SimDealer.h"
#include "SimPlayer.h"

namespace balance {

// What a run of many games with one dealing table gave. Counts are kept by exact score so that
// bands can be chosen afterwards; every count is an integer, so the result is the same for
// any number of threads.
struct TableStats {
  std::uint64_t games = 0;
  std::uint64_t drops = 0;
  std::uint64_t capped = 0;              // games stopped at the drop cap
  std::vector<std::uint64_t> endings;    // [score]: games that ended with that score
  std::vector<std::uint64_t> deals;      // [score]: hands dealt at that score
  std::vector<std::uint64_t> deadDeals;  // [score]: of those, hands with a piece fitting nowhere

  void Merge(const TableStats& other);
};

struct RunSettings {
  std::uint64_t games = 1000;
  int threads = 1;
  PlayerKind player = PlayerKind::Random;
  std::uint64_t seed = 1;
  int maxDrops = 100000;  // a game still going after this many drops is stopped and counted
};

// The seeds of game `game` of a run: one for the dealing, one for the player's choices. The
// same game number gets the same seeds whatever the table, so tables meet the same draws.
std::uint64_t DealSeed(std::uint64_t runSeed, std::uint64_t game);
std::uint64_t PlayerSeed(std::uint64_t runSeed, std::uint64_t game);

// Plays games [first, last) of a run with one table into `stats`.
void PlayGames(const SimDealer& dealer, const PieceSet& pieces, const RunSettings& settings,
               std::uint64_t first, std::uint64_t last, TableStats& stats,
               std::atomic<std::uint64_t>* gamesDone = nullptr);

// Plays `settings.games` games with every dealer, spread over `settings.threads` threads.
// `progress` (may be empty) is called every 10 ms from the calling thread, which plays no
// games itself, with the games done so far and the games to play over all tables.
std::vector<TableStats> RunAll(const std::vector<const SimDealer*>& dealers, const PieceSet& pieces,
                               const RunSettings& settings,
                               const std::function<void(std::uint64_t, std::uint64_t)>& progress);

}  // namespace balance
