#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// Outside text (an address, a file name from a download) as it may appear in a log line: at
// most `limit` bytes of it, with control bytes, backslashes and bytes past ASCII written as
// \xNN (so it stays one line of plain text), and "..." when it was cut.
inline std::string EscapedPrefix(std::string_view text, std::size_t limit = 96) {
  std::string out;
  const std::size_t n = text.size() < limit ? text.size() : limit;
  out.reserve(n + 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (n < text.size()) out += "...";
  return out;
}

}  // namespace engine
