#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "CountingAllocator.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

// A fresh engine on the headless backend (1080 by 1920), quiet, seeded, saving into a private
// folder (by default in memory where the system offers one, so that the game's saves do not
// measure the disk; DiskFolder for a folder on disk). Everything goes when it does.
class BenchSession {
 public:
  explicit BenchSession(std::uint64_t seed, std::filesystem::path root = MemoryFolder()) {
    engine::Log::SetQuiet(true);
    engine::Engine::Reset();
    _shell = std::make_unique<ShellSession>();
    _dataDir = root / ("brixa-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    engine::Files::SetPersistentDataPath(_dataDir);
    engine::Preferences::Reset();
    engine::Random::InitState(seed);
  }
  ~BenchSession() {
    engine::Engine::Reset();
    _shell.reset();
    engine::Preferences::Reset();
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
  }
  // Where the data folder goes by default: in memory where the system offers it.
  static std::filesystem::path MemoryFolder() {
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
  }
  // A folder on the disk that holds the program's build: what a player's data folder is on.
  static std::filesystem::path DiskFolder() {
    if (const char* dir = std::getenv("BRIXA_BENCH_DISK_DIR"); dir != nullptr && *dir != '\0') {
      return dir;
    }
    return std::filesystem::current_path();
  }
  const std::filesystem::path& dataDir() const { return _dataDir; }

  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  engine::HeadlessBackend backend{1080, 1920};

 private:
  std::unique_ptr<ShellSession> _shell;
  std::filesystem::path _dataDir;
};

// Heap allocations since `before`, averaged over the iterations, as the counter
// allocs_per_iter.
inline void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(CountingAllocator::Count() - before), benchmark::Counter::kAvgIterations);
}
