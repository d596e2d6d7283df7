#pragma once

// The address schemes the engine tells apart, in any letter case. Private to the engine: the
// downloads of both builds and the opening of addresses read schemes the same way.

#include <cctype>
#include <string_view>

namespace engine::schemes {

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

inline bool IsFileAddress(std::string_view a) { return StartsWithNoCase(a, "file:///"); }
inline bool IsWebAddress(std::string_view a) {
  return StartsWithNoCase(a, "http://") || StartsWithNoCase(a, "https://");
}

// Why a download of `a` is refused before it starts, or null when it may start.
inline const char* DownloadRefusal(std::string_view a) {
  if (!IsWebAddress(a) && !IsFileAddress(a)) return "only http, https and file:///";
  if (a.find('\0') != std::string_view::npos) return "a NUL byte";
  return nullptr;
}

}  // namespace engine::schemes
