// The placement test, which runs on every drag frame, and one whole drop with its clearing,
// on the real board scene. Allocations are counted per iteration once the pools and lists are
// warm: neither the placement test nor a drop (with its saves and its clearing) may make any.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/HeadlessBackend.h"
#include "support/BoardScene.h"

namespace {

// A seeded session with the board scene; the first deal has slid in and been checked.
struct BoardBench {
  BoardBench() : scene(BoardScene::Build()) { session.backend.Step(30); }
  BenchSession session{7};
  engine::HeadlessBackend& backend = session.backend;
  BoardScene scene;
};

// One placement test on a half-full board (40 cells: the top four rows but column 4, and row 4
// but its last column), with an L of four moved over every anchor of the board in turn: most
// anchors over the top fail, those below fit, and some of them complete row 4 or column 4.
void BM_CheckBoardAtPos(benchmark::State& state) {
  BoardBench bench;
  BoardScene& s = bench.scene;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const bool filled = (r < 4 && c != 4) || (r == 4 && c != 8);
      s.Fill(r, c, filled ? 1 : 0);
    }
  }
  PieceGrid piece;
  ParseShapeText("1:0\n1:0\n1:1", piece);
  std::vector<engine::Vector3> positions;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) positions.push_back(s.CellCenter(r, c));
  }
  BP_GameController* board = s.board;
  // Warm: every list reaches the size its largest preview needs.
  for (const engine::Vector3& p : positions) board->CheckBoardAtPos(p, piece, 3, 2);

  std::size_t next = 0;
  int fits = 0;
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    fits += board->CheckBoardAtPos(positions[next], piece, 3, 2) ? 1 : 0;
    next = next + 1 == positions.size() ? 0 : next + 1;
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.counters["fit_share"] =
      benchmark::Counter(static_cast<double>(fits), benchmark::Counter::kAvgIterations);
}

// One drop that completes row 8 and box 2 (bottom left) at once, as the release does it
// (the placement test that made the preview, then the drop: model, points, save, clearing,
// the game-over test), followed by the frames of its clearing steps (0.65 s). The row and the
// box are filled again at the start of each iteration; the streak and the bursts go back to
// the pool one second after they came, so the pool holds enough of them after two drops.
// allocs_per_iter counts the whole drop, its two saves included; allocs_in_frames_per_iter
// those of the clearing frames alone.
void BM_DropWithClearing(benchmark::State& state) {
  BoardBench bench;
  BoardScene& s = bench.scene;
  BP_GameController* board = s.board;
  s.SetHand({"1", "1", "1"});
  bench.backend.Step(30);
  PieceGrid one;
  ParseShapeText("1", one);
  const engine::Vector3 anchor = s.CellCenter(8, 0);

  long long inFrames = 0;
  auto dropOnce = [&] {
    s.FillRow(8, 1, 0);
    for (int r = 6; r <= 7; ++r) {
      for (int c = 0; c <= 2; ++c) s.Fill(r, c, 1);
    }
    board->numberBlockDrop = 0;  // every drop is a hand's first: no deal
    board->CheckBoardAtPos(anchor, one, 1, 1);
    board->DropBlock(0, s.Piece(0), 0);
    const long long beforeFrames = CountingAllocator::Count();
    bench.backend.Step(39);
    inFrames += CountingAllocator::Count() - beforeFrames;
  };
  for (int i = 0; i < 4; ++i) dropOnce();  // warm: pools, routine frames, lists

  inFrames = 0;
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    dropOnce();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.counters["allocs_in_frames_per_iter"] =
      benchmark::Counter(static_cast<double>(inFrames), benchmark::Counter::kAvgIterations);
  if (board->combo != 2) state.SkipWithError("the drop did not complete a row and a box");
}

}  // namespace

BENCHMARK(BM_CheckBoardAtPos);
BENCHMARK(BM_DropWithClearing)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
