// The balancing simulator: whole games of the game's catalogue and built-in dealing table played
// by the board's model (BoardGame, dealt the piece set's pieces), with each player. A drop here is
// everything the simulator does per move: finding where the remaining pieces fit, the player's
// choice, placing, clearing, scoring and (every third drop) dealing the next hand. Scores are
// tallied by score as in a real run; only the report at the end of a run is left out. The threaded
// case shows the scaling over cores (Google Benchmark's threads play disjoint game numbers).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BalanceRun.h"
#include "BalanceTables.h"
#include "BenchSession.h"
#include "SimDealer.h"
#include "brixa/board/BoardGame.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "engine/GameObject.h"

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

// The random player's games again, dealt by the game's own dealer (BP_BlockSpawnController: the
// hand as shape texts, read again at every deal, the rate list read from its text) instead of
// the simulator's tables. A drop is the same work: every place where a remaining piece fits, a
// uniform choice among them, the drop with its clearing and scoring, and every third drop the
// deal of the next hand. The two figures side by side show what dealing pieces read once buys.
void BM_BoardGameRandomPlayer(benchmark::State& state) {
  const Shared& shared = TheShared();
  BenchSession session(1);
  auto* dealer = engine::GameObject::Create("Dealer")->AddComponent<BP_BlockSpawnController>();
  dealer->blockGroup = shared.data.catalogue;
  engine::RandomSource dealing(1);
  engine::RandomSource choosing(2);
  BoardGame game(dealer, &dealing, balance::GameData::ColorCount());

  const int gamesPerIteration = static_cast<int>(state.range(0));
  std::uint64_t drops = 0;
  std::uint64_t games = 0;
  for (auto _ : state) {
    for (int g = 0; g < gamesPerIteration; ++g) {
      dealing.Seed(games + 1);
      game.NewGame();
      for (;;) {
        const bitboard::Bits filled = bitboard::Filled(game._boardCells);
        std::array<bitboard::Bits, BoardGame::kHandSize> fits{};
        int count = 0;
        for (int slot = 0; slot < BoardGame::kHandSize; ++slot) {
          fits[static_cast<std::size_t>(slot)] = game.FitMask(slot, filled);
          count += bitboard::PopCount(fits[static_cast<std::size_t>(slot)]);
        }
        if (count == 0) break;
        int k = choosing.Range(0, count);
        int slot = 0;
        while (k >= bitboard::PopCount(fits[static_cast<std::size_t>(slot)])) {
          k -= bitboard::PopCount(fits[static_cast<std::size_t>(slot)]);
          ++slot;
        }
        const int anchor = bitboard::SelectBit(fits[static_cast<std::size_t>(slot)], k);
        ++drops;
        if (game.Place(slot, anchor / BoardRules::kSize, anchor % BoardRules::kSize).gameOver) {
          break;
        }
      }
      ++games;
    }
  }
  state.counters["drops/s"] =
      benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kIsRate);
  state.counters["drops/game"] = static_cast<double>(drops) / static_cast<double>(games);
}
BENCHMARK(BM_BoardGameRandomPlayer)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
