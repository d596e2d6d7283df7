// Whole games played headless on the real board scene (the game-over test alone is in
// board_bench). Allocations are counted per iteration: a whole game makes some at each deal and
// save (shape texts, the saved texts), none per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/HeadlessBackend.h"
#include "engine/HitArea.h"
#include "support/BoardScene.h"

namespace {

// A seeded session with the board scene.
class HeadlessGame {
 public:
  HeadlessGame() : scene(BoardScene::Build()) {}

  // Frames until the pieces have slid in and the clearings of the last drop are done.
  void Settle() { backend.Step(30); }

  // Drops the first remaining piece that fits at its first legal place, through the pointer.
  // False when no remaining piece fits anywhere: the game is over.
  bool DropSomewhere() {
    BP_GameController* board = scene.board;
    for (int slot = 0; slot < 3; ++slot) {
      BP_BlockController* piece = scene.Piece(slot);
      if (piece == nullptr || board->lastBlock == piece ||
          !piece->gameObject()->activeInHierarchy() || !piece->hitArea->enabled()) {
        continue;
      }
      for (int r = 0; r < board->boardSize; ++r) {
        for (int c = 0; c < board->boardSize; ++c) {
          if (!board->CheckBlockAtPos(r, c, piece->GetValue())) continue;
          backend.PointerDown(
              engine::HeadlessBackend::WorldToScreen(piece->gameObject()->position()));
          backend.Step();
          backend.PointerMove(
              engine::HeadlessBackend::WorldToScreen(scene.DragTarget(*piece, r, c)));
          backend.Step();
          backend.PointerUp(engine::HeadlessBackend::WorldToScreen(scene.DragTarget(*piece, r, c)));
          backend.Step();
          return true;
        }
      }
    }
    return false;
  }

  // One game from the first deal to its end, the 1.5 s pause of the end included. Returns
  // the number of drops.
  int PlayOne() {
    scene.board->Restart();
    int drops = 0;
    constexpr int kMaxDrops = 2000;  // a game the first-fit player never loses stops here
    while (drops < kMaxDrops) {
      Settle();
      if (!DropSomewhere()) break;
      ++drops;
    }
    backend.Step(100);
    return drops;
  }

  BenchSession session{7};
  engine::HeadlessBackend& backend = session.backend;
  BoardScene scene;
};

// Games per second (items_per_second), with drops per game and allocations per game.
void BM_WholeHeadlessGame(benchmark::State& state) {
  HeadlessGame game;
  game.PlayOne();  // warms the pools
  long long drops = 0;
  const long long before = CountingAllocator::Count();
  for (auto _ : state) drops += game.PlayOne();
  ReportAllocations(state, before);
  state.counters["drops_per_game"] =
      benchmark::Counter(static_cast<double>(drops), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
