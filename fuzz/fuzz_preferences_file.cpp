// The preferences file's text: any bytes either parse, and then write out to a text that
// parses back to the same entries and writes out the same again, or are refused with a reason
// and no entries. Never a crash. No disk: the store reads and writes files with these same
// two functions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Preferences.h"

namespace {

using engine::Preferences;

bool SameEntries(const std::vector<Preferences::Entry>& a,
                 const std::vector<Preferences::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].intValue != b[i].intValue ||
        a[i].stringValue != b[i].stringValue) {
      return false;
    }
    // Floats compare by their bits, except that a NaN's payload is not kept: only its sign.
    const float x = a[i].floatValue;
    const float y = b[i].floatValue;
    if (x != x) {
      if (y == y || std::signbit(x) != std::signbit(y)) return false;
    } else if (std::memcmp(&x, &y, sizeof x) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Preferences::Entry> entries;
  std::string error;
  if (!Preferences::ParseFile(text, entries, error)) {
    Check(entries.empty() && !error.empty());
    return 0;
  }
  Check(error.empty());
  for (std::size_t i = 1; i < entries.size(); ++i) Check(entries[i - 1].key < entries[i].key);
  const std::string written = Preferences::FormatFile(entries);
  std::vector<Preferences::Entry> again;
  Check(Preferences::ParseFile(written, again, error));
  Check(SameEntries(entries, again));
  Check(Preferences::FormatFile(again) == written);
  return 0;
}
