// One frame of the real game scene while a piece is dragged (or moved by keys): input
// delivery, every update, the routines, the placement test and its preview, on the headless
// backend. Drawing is left out (no window). Allocations are counted per frame; steady play
// must make none.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "engine/HeadlessBackend.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {

// The game scene as the loading scene hands it over, with Play pressed on its main menu or not,
// one second on: the first hand has slid in and been checked.
void OpenGameScene(engine::HeadlessBackend& backend, bool play) {
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.Step();
  if (play) engine::FindObjectOfType<BP_SceneController>()->Play();
  backend.RunSeconds(1.0f);
}

// Runs `frame(i)` (one frame each) 30 times to warm every list and cache to its working size,
// then once per iteration, and reports the heap allocations per measured frame.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame frame) {
  int i = 0;
  for (; i < 30; ++i) frame(i);
  const long long before = CountingAllocator::Count();
  for (auto _ : state) frame(++i);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(CountingAllocator::Count() - before), benchmark::Counter::kAvgIterations);
}

// Pushes one of two keys by turns and runs the frame.
auto KeysByTurns(engine::HeadlessBackend& backend, engine::Key even, engine::Key odd) {
  return [&backend, even, odd](int i) {
    engine::Input::PushKeyDown(i % 2 == 0 ? even : odd);
    backend.Step();
  };
}

void BM_DragFrameFullScene(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  OpenGameScene(backend, true);

  auto* board = engine::FindObjectOfType<BP_GameController>();
  BP_BlockController* piece = board->spawnedBlocks[0].Get();
  const engine::Vector3 start = piece->gameObject()->position();
  backend.PointerDown(engine::HeadlessBackend::WorldToScreen(start));
  backend.Step();
  // Two places over the board, a cell apart: every frame moves the piece and re-tests.
  const float cs = board->_cellSize;
  const engine::Vector3 a{board->paddingLeft + 3.0f * cs, board->paddingTop - 6.0f * cs, 0.0f};
  const engine::Vector3 b{a.x + cs, a.y - cs, 0.0f};
  MeasureFrames(state, [&](int i) {
    backend.PointerMove(engine::HeadlessBackend::WorldToScreen(i % 2 == 0 ? a : b));
    backend.Step();
  });
  backend.PointerUp(engine::HeadlessBackend::WorldToScreen(start));
  backend.Step();
}
BENCHMARK(BM_DragFrameFullScene);

// The same with the piece held by the keys: every frame a key moves it a cell and back, so
// each frame also looks for what covers the board (a hit test) and re-tests the placement.
void BM_KeyMoveFrameFullScene(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  OpenGameScene(backend, true);
  engine::Input::PushKeyDown(engine::Key::Digit1);
  backend.Step();
  if (engine::FindObjectOfType<BP_KeyboardController>()->heldSlot() < 0) {
    state.SkipWithError("the first key picked up no piece");
    return;
  }
  MeasureFrames(state, KeysByTurns(backend, engine::Key::Right, engine::Key::Left));
  engine::Input::PushKeyDown(engine::Key::Escape);
  backend.Step();
}
BENCHMARK(BM_KeyMoveFrameFullScene);

// A frame of the main menu while the keys move the focus ring from button to button: the ring
// gathers the buttons it can reach (a hit test each) and picks the nearest one that way. The
// first key shows the ring; the others move it.
void BM_MenuKeyFrame(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  OpenGameScene(backend, false);
  MeasureFrames(state, KeysByTurns(backend, engine::Key::Down, engine::Key::Up));
}
BENCHMARK(BM_MenuKeyFrame);

}  // namespace

BENCHMARK_MAIN();
