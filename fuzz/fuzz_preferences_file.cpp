// The preferences file: any bytes either load, and then save and load back to the same
// entries, or are reported damaged, moved aside, and leave an empty store. Never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {

bool SameEntries(const std::vector<engine::Preferences::Entry>& a,
                 const std::vector<engine::Preferences::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].intValue != b[i].intValue ||
        a[i].stringValue != b[i].stringValue) {
      return false;
    }
    // Floats compare by their bits (NaN included), as the file keeps them.
    if (std::memcmp(&a[i].floatValue, &b[i].floatValue, sizeof(float)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brixa-fuzz-prefs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Files::SetPersistentDataPath(dir);
  {
    std::ofstream out(dir / "prefs.txt", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Preferences::Reset();
  if (!engine::Preferences::Load()) {
    Check(engine::Preferences::Entries().empty());
    Check(!std::filesystem::exists(dir / "prefs.txt"));  // moved aside, not lost
    return 0;
  }
  const auto loaded = engine::Preferences::Entries();
  engine::Preferences::SetInt("fuzz-written", 1);
  Check(engine::Preferences::Flush());
  engine::Preferences::DeleteKey("fuzz-written");
  Check(engine::Preferences::Flush());
  engine::Preferences::Reset();
  Check(engine::Preferences::Load());
  Check(SameEntries(engine::Preferences::Entries(), loaded));
  return 0;
}
