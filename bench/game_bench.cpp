// Whole games played headless on the test board scene and on the real game scene (the
// game-over test alone is in board_bench). Allocations are counted per iteration: a whole game
// makes some at each deal and save (shape texts, the saved texts), none per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "app/App.h"
#include "app/ScriptRunner.h"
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

// The real game: the game scene with its real catalogue, started as the program starts it,
// played by the script runner's own player (autoplay, through the pointer path) to game over
// and started again with Restart from the pause panel. Every drop saves the game: into a data
// folder on disk (each save is written and fsynced, then renamed into place), or in memory
// (/dev/shm), which shows what the disk costs. Leaves out drawing (the headless backend draws
// nothing).
void RealGame(benchmark::State& state, const std::filesystem::path& root) {
  BenchSession session{1, root};
  AppOptions options;
  options.headless = true;
  options.dataDir = session.dataDir().string();
  options.seed = 1;
  StartSession(options);
  std::ostringstream out;
  std::ostringstream err;
  ScriptRunner runner(session.backend, out, err);
  int line = 0;
  const auto run = [&](std::string_view command) {
    if (runner.RunLine(command, ++line) == ScriptRunner::Outcome::Error) {
      state.SkipWithError(err.str().c_str());
      return false;
    }
    return true;
  };
  const auto over = [&] {
    out.str("");
    run("state");
    return out.str().find("\"gameOver\":true") != std::string::npos;
  };
  // autoplay stops at game over; a game the player never loses stops at the count.
  const auto playOne = [&] {
    run("autoplay 5000");
    const bool ended = over();
    // A new game at once from the pause panel: the end panel would come 1.5 s later.
    run("click ButtonPause");
    run("click ButtonRestart");
    run("wait 0.5");
    return ended;
  };
  run("wait 2");  // the loading scene hands over to the main menu
  run("click ButtonPlay");
  playOne();  // warms the pools
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    if (!playOne()) state.SkipWithError("a game did not end");
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}

void BM_RealGameSavingOnDisk(benchmark::State& state) {
  RealGame(state, BenchSession::DiskFolder());
}
// Wall time: on disk the saves wait for the device.
BENCHMARK(BM_RealGameSavingOnDisk)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_RealGameSavingInMemory(benchmark::State& state) {
  RealGame(state, BenchSession::MemoryFolder());
}
BENCHMARK(BM_RealGameSavingInMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
