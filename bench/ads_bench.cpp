// A frame of the real game scene with the simulated networks' test interstitial on screen and
// the banner strip up: the overlay follows the camera, counts down and keeps presses off the
// board, on the headless backend (no drawing). Allocations are counted per frame (the
// countdown's texts fit in a string's own buffer). Left out: the window backend's drawing of
// the overlay, and the frames in which the ad opens or closes.
#include <benchmark/benchmark.h>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "brixa/BP_SceneController.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/Admobs.h"
#include "common/ads/AdsManager.h"
#include "engine/HeadlessBackend.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {

void BM_FrameWithTestAdShown(benchmark::State& state) {
  BenchSession session(3);
  engine::HeadlessBackend& backend = session.backend;
  SimulatedAdSettings settings;
  settings.latency = 0.1f;
  // The ad stays up until closed; its 5 s countdown ends early in the measurement.
  AdPlatform::Install(StandInAdNetworks(AdsMode::Simulated, settings));
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.Step();
  engine::FindObjectOfType<BP_SceneController>()->Play();  // the main menu's Play
  backend.RunSeconds(1.0f);  // ads start and load, the first hand arrives
  AdsManager::Instance()->ShowBanner();
  backend.RunSeconds(0.5f);
  if (!Admobs::Instance()->IsInterstitialAdLoaded()) {
    state.SkipWithError("no test interstitial loaded");
    return;
  }
  AdsManager::Instance()->ForceShowInterstitial({});
  backend.RunSeconds(2.0f);  // warm
  const long long before = CountingAllocator::Count();
  for (auto _ : state) backend.Step();
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(CountingAllocator::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithTestAdShown);

}  // namespace

BENCHMARK_MAIN();
