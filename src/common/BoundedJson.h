#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// JSON from outside the program (the remote configuration, the promotion text, the dealing
// table, and the texts stored from them) is read with a bound on nesting. Every walk of a
// value (turning it back into text, comparing, copying) recurses once per level, so a text of
// 100,000 nested brackets, well under any size limit, would overflow the stack; the bound
// refuses such a text before anything walks it. The depth is the parser's own count, so
// brackets inside strings do not count.
inline constexpr int kMaxJsonDepth = 64;

// Why a text nested too deep is refused, for the log line of the caller.
inline std::string JsonTooDeepReason() {
  return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

// The parsed value, or a discarded one when the text is not JSON or nests deeper than
// kMaxJsonDepth (then `tooDeep` is set). Never throws.
template <typename Json>
Json ParseBoundedJson(std::string_view text, bool& tooDeep) {
  tooDeep = false;
  // The callback sees each value's depth as the parser counts it (0 for the outermost). A
  // refused container is skipped, not built, while the parser reads on to the end.
  auto bound = [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      tooDeep = true;
    }
    return !tooDeep;
  };
  Json json = Json::parse(text.data(), text.data() + text.size(), bound,
                          /*allow_exceptions=*/false);
  if (tooDeep) json = Json(Json::value_t::discarded);
  return json;
}

// True when the text nests no deeper than kMaxJsonDepth (whether or not it is JSON).
inline bool WithinJsonDepth(std::string_view text) {
  bool tooDeep = false;
  ParseBoundedJson<nlohmann::ordered_json>(text, tooDeep);
  return !tooDeep;
}
