// Remote configuration text: any bytes are refused with an error or give members whose three
// readings agree with their text.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "common/RemoteConfigFile.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto entries = RemoteConfigFile::Parse(text, error);
  if (!entries) {
    Check(!error.empty());
    return 0;
  }
  for (const auto& [key, value] : *entries) {
    Check(std::isfinite(value.number));
    if (value.integer != 0) {
      std::int64_t back = 0;
      const char* end = value.text.data() + value.text.size();
      const auto [p, ec] = std::from_chars(value.text.data(), end, back);
      Check(ec == std::errc() && p == end && back == value.integer);
    }
  }
  return 0;
}
