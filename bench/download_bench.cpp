// What the downloads cost the frame. A frame of the real game scene with stalled transfers in
// flight (a loopback server that answers the headers and then says nothing): the poll at the
// start of the frame must stay cheap and make no allocation while nothing arrives. And the
// work done once per downloaded picture: decoding it, and encoding an icon as PNG for the
// cache. Leaves out the network itself (loopback only) and the GPU upload of the picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSession.h"
#include "CountingAllocator.h"
#include "engine/Downloads.h"
#include "engine/HeadlessBackend.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"
#include "support/LoopbackHttpServer.h"

namespace {

void BM_GameSceneFrameWithStalledDownloads(benchmark::State& state) {
  BenchSession session(5);
  engine::HeadlessBackend& backend = session.backend;
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  backend.RunSeconds(1.0f);
  LoopbackHttpServer server;
  server.Serve("/stall", {200, "", "", true});
  std::vector<engine::Download> downloads;
  engine::DownloadLimits limits;
  limits.totalTimeoutMs = 600000;
  for (int i = 0; i < state.range(0); ++i) {
    downloads.push_back(engine::Downloads::Start(server.Address("/stall"), limits));
  }
  backend.Step(200);  // connected, headers read, waiting for a body that never comes
  const long long before = CountingAllocator::Count();
  for (auto _ : state) backend.Step();
  ReportAllocations(state, before);
  state.counters["in_flight"] = engine::Downloads::InFlight();
  downloads.clear();
  backend.Step();
}
// The loopback server holds one line at a time: more transfers wait in its queue.
BENCHMARK(BM_GameSceneFrameWithStalledDownloads)->Arg(0)->Arg(1)->Arg(4);

std::vector<std::uint8_t> IconPng(int side) {
  engine::Image image;
  image.width = side;
  image.height = side;
  image.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  }
  return image.EncodePng();
}

void BM_DecodePicture(benchmark::State& state) {
  const std::vector<std::uint8_t> png = IconPng(static_cast<int>(state.range(0)));
  std::string error;
  if (!engine::Image::Decode(png, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::Image::Decode(png, error));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(png.size()));
}
BENCHMARK(BM_DecodePicture)->Arg(192)->Arg(1024);

void BM_EncodeIconPng(benchmark::State& state) {
  const std::vector<std::uint8_t> png = IconPng(192);
  std::string error;
  const auto image = engine::Image::Decode(png, error);
  for (auto _ : state) benchmark::DoNotOptimize(image->EncodePng());
}
BENCHMARK(BM_EncodeIconPng);

}  // namespace

BENCHMARK_MAIN();
