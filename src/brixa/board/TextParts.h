#pragma once

#include <cstddef>
#include <string_view>

// Splitting the saved texts at a separator, keeping empty parts: "a;;b" is "a", "", "b", and ""
// is one empty part.
namespace textparts {

// The next part of `text` up to `separator` (or the end); `pos` moves past the separator.
inline std::string_view NextPart(std::string_view text, std::size_t& pos, char separator) {
  const std::size_t end = text.find(separator, pos);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  std::string_view part = text.substr(pos, stop - pos);
  pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
  return part;
}

inline std::size_t CountParts(std::string_view text, char separator) {
  std::size_t parts = 1;
  for (const char ch : text) {
    if (ch == separator) ++parts;
  }
  return parts;
}

}  // namespace textparts
