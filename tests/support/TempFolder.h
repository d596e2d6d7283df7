#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

// A new, empty folder of its own for one test, under the build folder's test-tmp where the
// build says so (else the system's temp folder); empty path when none could be made.
inline std::filesystem::path MakeTempFolder(std::string_view prefix) {
#ifdef BRIXA_BINARY_DIR
  std::filesystem::path base = std::filesystem::path(BRIXA_BINARY_DIR) / "test-tmp";
#else
  std::filesystem::path base = std::filesystem::temp_directory_path();
#endif
  std::filesystem::create_directories(base);
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}
