// The balancing simulator: whole games of the game's catalogue and built-in dealing table in
// the bitboard model, with each player. A drop here is everything the simulator does per move:
// finding where the remaining pieces fit, the player's choice, placing, clearing, scoring and
// (every third drop) dealing the next hand. Scores are tallied by score as in a real run; only
// the report at the end of a run is left out. The threaded case shows the scaling over cores
// (Google Benchmark's threads play disjoint game numbers).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BalanceRun.h"
#include "BalanceTables.h"
#include "SimDealer.h"

namespace {

struct Shared {
  balance::GameData data;
  balance::LoadedTable table = balance::BuiltInTable();
  Shared() {
    std::string error;
    if (!data.Load(error)) std::abort();
  }
};

const Shared& TheShared() {
  static const Shared shared;
  return shared;
}

void PlayBench(benchmark::State& state, balance::PlayerKind kind) {
  const Shared& shared = TheShared();
  const balance::SimDealer dealer(shared.table.table, shared.data.pieces,
                                  balance::GameData::ColorCount());
  balance::RunSettings settings;
  settings.player = kind;
  settings.seed = 1;
  const std::uint64_t gamesPerIteration = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t next = static_cast<std::uint64_t>(state.thread_index()) << 40;
  balance::TableStats stats;
  for (auto _ : state) {
    balance::PlayGames(dealer, shared.data.pieces, settings, next, next + gamesPerIteration, stats);
    next += gamesPerIteration;
  }
  state.counters["drops/s"] =
      benchmark::Counter(static_cast<double>(stats.drops), benchmark::Counter::kIsRate);
  state.counters["drops/game"] =
      benchmark::Counter(static_cast<double>(stats.drops) / static_cast<double>(stats.games),
                         benchmark::Counter::kAvgThreads);
}

void BM_BalanceRandomPlayer(benchmark::State& state) {
  PlayBench(state, balance::PlayerKind::Random);
}
BENCHMARK(BM_BalanceRandomPlayer)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceRandomPlayer)
    ->Arg(1000)
    ->ThreadRange(1, 8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BalanceGreedyPlayer(benchmark::State& state) {
  PlayBench(state, balance::PlayerKind::Greedy);
}
BENCHMARK(BM_BalanceGreedyPlayer)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BalanceLookaheadPlayer(benchmark::State& state) {
  PlayBench(state, balance::PlayerKind::Lookahead);
}
BENCHMARK(BM_BalanceLookaheadPlayer)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
