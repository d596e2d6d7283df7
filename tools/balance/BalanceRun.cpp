/*
 * Plays many simulated games for each dealing table and tallies how they went by exact score.
 * RunAll cuts every table's games into chunks, worker threads claim them from an atomic counter,
 * and PlayGames plays each claimed range into stats that belong to one thread and table. The stats
 * are merged once all workers have joined. A game's seeds come from the run seed and the game
 * number alone, so neither the thread nor the order of chunks changes the totals.
 */
#include "BalanceRun.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "SimRandom.h"
#include "brixa/board/BoardGame.h"

namespace balance {

namespace {

// Negative scores go to slot 0. Growth at least doubles the vector, so it can end in zeros past
// the highest score: with 10 slots, score 12 gives max(13, 20) = 20 slots.
void Count(std::vector<std::uint64_t>& counts, int score, std::uint64_t n = 1) {
  const auto at = static_cast<std::size_t>(score < 0 ? 0 : score);
  if (at >= counts.size()) counts.resize(std::max(at + 1, counts.size() * 2), 0);
  counts[at] += n;
}

void Add(std::vector<std::uint64_t>& into, const std::vector<std::uint64_t>& from) {
  if (from.size() > into.size()) into.resize(from.size(), 0);
  for (std::size_t i = 0; i < from.size(); ++i) into[i] += from[i];
}

// The first SplitMix call is made for its change to x, and its result is dropped. The stream
// number goes in before it and the game number after it.
std::uint64_t Mix(std::uint64_t runSeed, std::uint64_t game, std::uint64_t stream) {
  std::uint64_t x = runSeed ^ (stream * 0xD1B54A32D192ED03ull);
  SimRandom::SplitMix(x);
  x += game;
  return SimRandom::SplitMix(x);
}

// Games are handed out in chunks so that threads rarely meet on the counter.
constexpr std::uint64_t kChunk = 64;

}  // namespace

void TableStats::Merge(const TableStats& other) {
  games += other.games;
  drops += other.drops;
  capped += other.capped;
  Add(endings, other.endings);
  Add(deals, other.deals);
  Add(deadDeals, other.deadDeals);
}

std::uint64_t DealSeed(std::uint64_t runSeed, std::uint64_t game) { return Mix(runSeed, game, 1); }
std::uint64_t PlayerSeed(std::uint64_t runSeed, std::uint64_t game) {
  return Mix(runSeed, game, 2);
}

void PlayGames(const SimDealer& dealer, const PieceSet& pieces, const RunSettings& settings,
               std::uint64_t first, std::uint64_t last, TableStats& stats,
               std::atomic<std::uint64_t>* gamesDone) {
  // Each game is the board's own model, dealt from the table with its own seeded source.
  SimHands hands(dealer, pieces);
  SimRandom dealing;
  BoardGame game(&hands, &dealing, dealer.colorCount());
  game.keepsHighScore = false;
  SimPlayer player(settings.player);
  SimRandom choices;
  for (std::uint64_t g = first; g < last; ++g) {
    dealing.Seed(DealSeed(settings.seed, g));
    game.NewGame();
    choices.Seed(PlayerSeed(settings.seed, g));
    player.NewGame();
    // A deal is counted at the score it was dealt at, and as dead when one of its pieces fits
    // nowhere.
    Turn turn = Turn::Of(game, pieces);
    // Call this only right after a deal, when all three slots hold a piece: a slot already placed
    // also has a zero fit mask and would pass for a dead piece.
    auto countDeal = [&] {
      Count(stats.deals, game._score);
      if (turn.fits[0] == 0 || turn.fits[1] == 0 || turn.fits[2] == 0) {
        Count(stats.deadDeals, game._score);
      }
    };
    countDeal();
    bool over = turn.Over();
    int drops = 0;
    while (!over && drops < settings.maxDrops) {
      const Move move = player.Choose(turn, choices);
      const PlaceResult result =
          game.Place(move.slot, move.anchor / kBoardSize, move.anchor % kBoardSize);
      if (!result.placed) break;  // a player only chooses where a piece fits
      ++drops;
      over = result.gameOver;
      // The new turn must be in place before countDeal, which reads it by reference.
      turn = Turn::Of(game, pieces);
      if (result.dealt) countDeal();
    }
    ++stats.games;
    stats.drops += static_cast<std::uint64_t>(drops);
    // The flag is still false after the drop cap or a move that was not placed, so both count as
    // capped; a game that ends on its last allowed drop does not.
    if (!over) ++stats.capped;
    Count(stats.endings, game._score);
    if (gamesDone != nullptr) gamesDone->fetch_add(1, std::memory_order_relaxed);
  }
}

std::vector<TableStats> RunAll(const std::vector<const SimDealer*>& dealers, const PieceSet& pieces,
                               const RunSettings& settings,
                               const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  // Rounds up: 1000 games give 16 chunks, the last one holding games 960 to 999.
  const std::uint64_t chunksPerTable = (settings.games + kChunk - 1) / kChunk;
  const std::uint64_t totalChunks = chunksPerTable * dealers.size();
  const int threads = std::max(1, settings.threads);
  std::atomic<std::uint64_t> nextChunk{0};
  std::atomic<std::uint64_t> gamesDone{0};
  std::atomic<int> running{threads};
  // One set of stats per thread and table, merged at the end: no locking while playing.
  std::vector<std::vector<TableStats>> perThread(static_cast<std::size_t>(threads),
                                                 std::vector<TableStats>(dealers.size()));
  auto work = [&](std::size_t t) {
    while (true) {
      const std::uint64_t chunk = nextChunk.fetch_add(1, std::memory_order_relaxed);
      if (chunk >= totalChunks) break;
      // With 16 chunks per table, chunk 17 is table 1, games 64 to 127. With zero games
      // totalChunks is 0, so the loop has ended before this division.
      const std::size_t table = static_cast<std::size_t>(chunk / chunksPerTable);
      const std::uint64_t first = (chunk % chunksPerTable) * kChunk;
      const std::uint64_t last = std::min(settings.games, first + kChunk);
      PlayGames(*dealers[table], pieces, settings, first, last, perThread[t][table], &gamesDone);
    }
    running.fetch_sub(1, std::memory_order_release);
  };
  // The workers play; the calling thread only reports progress and waits.
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, static_cast<std::size_t>(t));
  const std::uint64_t total = settings.games * dealers.size();
  // No call follows the loop, so the last progress report can fall short of the total.
  while (running.load(std::memory_order_acquire) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (progress) progress(gamesDone.load(std::memory_order_relaxed), total);
  }
  for (std::thread& thread : pool) thread.join();

  std::vector<TableStats> result(dealers.size());
  for (const auto& tables : perThread) {
    for (std::size_t i = 0; i < tables.size(); ++i) result[i].Merge(tables[i]);
  }
  return result;
}

}  // namespace balance
