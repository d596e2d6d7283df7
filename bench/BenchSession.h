#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

// A fresh engine on the headless backend (1080 by 1920), quiet, seeded, saving into a private
// folder (in memory where the system offers one, so that the game's saves do not measure the
// disk). Everything goes when it does.
class BenchSession {
 public:
  explicit BenchSession(std::uint64_t seed) {
    engine::Log::SetQuiet(true);
    engine::Engine::Reset();
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path root =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    _dataDir = root / ("brixa-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    engine::Files::SetPersistentDataPath(_dataDir);
    engine::Preferences::Reset();
    engine::Random::InitState(seed);
  }
  ~BenchSession() {
    engine::Engine::Reset();
    engine::Preferences::Reset();
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
  }
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  engine::HeadlessBackend backend{1080, 1920};

 private:
  std::filesystem::path _dataDir;
};

// Heap allocations since `before`, averaged over the iterations, as the counter
// allocs_per_iter.
inline void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(CountingAllocator::Count() - before), benchmark::Counter::kAvgIterations);
}
