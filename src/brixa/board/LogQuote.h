#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Stored text quoted in a log line: a short prefix in double quotes with control bytes, quotes
// and backslashes escaped, so that one error stays one short line whatever the file holds.
inline std::string LogQuote(std::string_view text) {
  constexpr std::size_t kMaxQuoted = 60;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char ch : text.substr(0, kMaxQuoted)) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f || ch == '"' || ch == '\\') {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xf];
    } else {
      quoted += ch;
    }
  }
  if (text.size() > kMaxQuoted) quoted += "...";
  quoted += "\"";
  return quoted;
}
