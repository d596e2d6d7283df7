// The game scene's shell: one build of the real game scene (every step, as the loading scene
// spreads them over frames), and a theme switch in the middle of a game (the camera and every
// themed object repainted). Allocations are counted per iteration.
#include <benchmark/benchmark.h>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "brixa/BP_SceneController.h"
#include "engine/HeadlessBackend.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {

// A load of the game scene after the first one in the process: the sprites, sounds and
// templates are made once and kept, so what is measured is the scene's own objects (panels,
// buttons, labels, the board) and the destruction of the scene before. The board is built
// hidden (the main menu shows), so its cells are not laid out here.
void BM_GameSceneBuild(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.Step();
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    engine::SceneManager::LoadScene(GAME_SCENE);
    backend.Step();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GameSceneBuild)->Unit(benchmark::kMillisecond);

// The light switch pressed mid-game, twice per iteration (there and back), with the frame
// that follows each.
void BM_ThemeSwitchMidGame(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.Step();
  auto* scene = engine::FindObjectOfType<BP_SceneController>();
  scene->Play();
  backend.RunSeconds(1.0f);
  const long long before = CountingAllocator::Count();
  for (auto _ : state) {
    scene->ChangeLight();
    backend.Step();
    scene->ChangeLight();
    backend.Step();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ThemeSwitchMidGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
