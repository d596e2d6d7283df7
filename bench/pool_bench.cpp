// The pool's steady state and an idle frame: both must run without touching the heap once
// warmed up, since play spawns and gives back cells and effects every few frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingAllocator.h"
#include "common/ShellSession.h"
#include "common/SimplePool.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessBackend.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"

namespace {

class Drift : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(Drift)
  float phase = 0.0f;
  void Update() override {
    phase += 0.01f;
    if (phase > 1.0f) phase = 0.0f;
  }
};

const engine::Sprite* CellSprite() {
  static const engine::Sprite* sprite = [] {
    engine::Texture* t = engine::Assets::CreateTexture("bench_cell", 8, 8);
    return engine::Assets::CreateSprite("bench_cell", t, 8.0f);
  }();
  return sprite;
}

engine::GameObject* MakeCellTemplate() {
  engine::GameObject* cell = engine::GameObject::CreateTemplate("Cell");
  cell->AddComponent<engine::SpriteDisplay>()->sprite = CellSprite();
  cell->AddComponent<Drift>();
  return cell;
}

void ReportAllocations(benchmark::State& state, long long before) {
  const long long made = CountingAllocator::Count() - before;
  state.counters["allocs_per_iter"] =
      static_cast<double>(made) / static_cast<double>(state.iterations());
}

// Cells out and back, as a clearing and a new hand do: one board's worth (81), and ten boards'
// worth to show that giving back costs the same however many objects already wait (the time
// per item stays flat). The first use, which creates the objects, is left out.
void BM_PoolSpawnDespawn(benchmark::State& state) {
  engine::Engine::Reset();
  ShellSession shell;
  engine::HeadlessBackend backend;
  engine::GameObject* cell = MakeCellTemplate();
  const int cells = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> out(static_cast<std::size_t>(cells), nullptr);
  auto cycle = [&] {
    for (int i = 0; i < cells; ++i) {
      out[static_cast<std::size_t>(i)] =
          SimplePool::Spawn(cell, {static_cast<float>(i % 9), static_cast<float>(i / 9), 0.0f},
                            engine::Rotation::Identity());
    }
    for (engine::GameObject* o : out) SimplePool::Despawn(o);
  };
  cycle();  // the first use creates the objects and sizes the queue
  backend.Step();
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    cycle();
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * cells);
  engine::Engine::Reset();
}
BENCHMARK(BM_PoolSpawnDespawn)->Arg(81)->Arg(810);

// A frame of a quiet scene: 200 shown objects, each with a small per-frame behaviour.
void BM_IdleFrame200(benchmark::State& state) {
  engine::Engine::Reset();
  ShellSession shell;
  engine::HeadlessBackend backend;
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->AddComponent<engine::Camera>();
  engine::GameObject* cell = MakeCellTemplate();
  for (int i = 0; i < 200; ++i) {
    SimplePool::Spawn(cell, {static_cast<float>(i % 20) * 0.5f, static_cast<float>(i / 20), 0.0f},
                      engine::Rotation::Identity());
  }
  backend.Step(3);  // Start runs once; later frames are the steady state
  const long long before = CountingAllocator::Count();
  for (auto _ : state) backend.Step();
  ReportAllocations(state, before);
  engine::Engine::Reset();
}
BENCHMARK(BM_IdleFrame200);

}  // namespace

BENCHMARK_MAIN();
