// What both builds' downloads say about addresses (the transfers themselves are curl's on the
// desktop and the browser's fetch in the page).
#include <cctype>
#include <system_error>

#include "AddressSchemes.h"
#include "engine/Downloads.h"

namespace engine {

std::string Downloads::FileAddress(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  const std::string text = (ec ? path : full).generic_string();
  std::string out = "file://";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool Downloads::IsAddress(std::string_view text) {
  return schemes::IsWebAddress(text) || schemes::IsFileAddress(text);
}

bool Downloads::IsWebAddress(std::string_view text) { return schemes::IsWebAddress(text); }

}  // namespace engine
