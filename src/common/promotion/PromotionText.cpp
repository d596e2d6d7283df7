/*
 * Reads the promotion text into app records and icon requests without touching shared state. Parse
 * walks the array in order, turns each member into text, and lets ParseScore and ParseActive
 * interpret two of them. An element adds its icon, and its record if it qualifies, only after all
 * its members have been read, so the element that stops the reading leaves nothing behind.
 */
#include "common/promotion/PromotionText.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/BoundedJson.h"

namespace {

using Json = nlohmann::ordered_json;

std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

// The text form of a member: none when it is absent, null, or neither string, integer nor
// boolean.
std::optional<std::string> TextForm(const Json& object, const char* member) {
  const auto it = object.find(member);
  if (it == object.end()) return std::nullopt;
  const Json& v = *it;
  // Fractions, nested objects and arrays fall to the default along with null, so a score of 1.5
  // ends the reading, while 5 and "5" read alike.
  switch (v.type()) {
    case Json::value_t::string:
      return v.get<std::string>();
    case Json::value_t::number_integer:
      return std::to_string(v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::boolean:
      // The capital letter does no harm to "active", as ParseActive ignores case.
      return v.get<bool>() ? "True" : "False";
    default:
      return std::nullopt;
  }
}

}  // namespace

bool PromotionText::ParseScore(std::string_view text, int& value) {
  text = Trim(text);
  // from_chars accepts a leading minus but not a plus, so the plus is removed first: " +7 " gives
  // 7.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12a" converts without an error but stops at the "a", and 3000000000 is
  // reported as out of range for int.
  return ec == std::errc() && end == text.data() + text.size();
}

bool PromotionText::ParseActive(std::string_view text, bool& value) {
  text = Trim(text);
  // Only the text is lowered, so the word passed in must already be lower case.
  auto same = [text](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
  };
  if (same("true")) {
    value = true;
    return true;
  }
  if (same("false")) {
    value = false;
    return true;
  }
  return false;
}

PromotionText::Read PromotionText::Parse(
    std::string_view text, const std::function<bool(const std::string&)>& isInstalled) {
  Read read;
  const Json json = ParseBoundedJson<Json>(text, read.tooDeep);
  // Also the way out for text refused as too deep; the result then holds no records and no icons.
  if (!json.is_array()) return read;
  read.isArray = true;
  int index = 0;
  for (const Json& element : json) {
    // Tested before the element is read, so a list of exactly 100 apps leaves cutAt at -1 and the
    // 101st element sets it to 100.
    if (index == kMaxApps) {
      read.cutAt = index;
      return read;
    }
    if (!element.is_object()) {
      read.stoppedAt = index;
      return read;
    }
    auto name = TextForm(element, "name");
    auto link = TextForm(element, "link");
    auto image = TextForm(element, "image");
    // An absent picture becomes an empty string, whereas a null one gives no text form and ends
    // the reading below.
    std::optional<std::string> fullImage = std::string();
    if (element.contains("full_image")) fullImage = TextForm(element, "full_image");
    auto id = TextForm(element, "id");
    auto package = TextForm(element, "package");
    auto scoreText = TextForm(element, "score");
    int score = 0;
    if (!name || !link || !image || !fullImage || !id || !package || !scoreText ||
        !ParseScore(*scoreText, score)) {
      read.stoppedAt = index;
      return read;
    }
    if (element.contains("active")) {
      const auto activeText = TextForm(element, "active");
      bool active = false;
      if (!activeText || !ParseActive(*activeText, active)) {
        read.stoppedAt = index;
        return read;
      }
      const bool installed = isInstalled && isInstalled(*package);
      if (active && !installed) {
        // Copies the strings, because image and id are still needed for the icon entry below.
        read.listed.emplace_back(*id, *name, *package, *image, *fullImage, *link, score);
      }
    } else if (isInstalled) {
      isInstalled(*package);  // asked all the same; never listed
    }
    // Reached by inactive and installed apps too, so their icons are requested although they are
    // not listed.
    read.icons.push_back({std::move(*image), std::move(*id)});
    ++index;
  }
  return read;
}
