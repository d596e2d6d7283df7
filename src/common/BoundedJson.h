#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

namespace detail {

// Builds the value from the parser's events as the library's own reader would (a repeated
// key keeps its first place and takes the last value), and stops the parse at the first
// array or object that would open deeper than kMaxJsonDepth.
template <typename Json>
class BoundedJsonBuilder {
 public:
  explicit BoundedJsonBuilder(Json& root) : _root(root) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool value) { return Put(Json(value)); }
  bool number_integer(typename Json::number_integer_t value) { return Put(Json(value)); }
  bool number_unsigned(typename Json::number_unsigned_t value) { return Put(Json(value)); }
  bool number_float(typename Json::number_float_t value, const typename Json::string_t&) {
    return Put(Json(value));
  }
  bool string(typename Json::string_t& value) { return Put(Json(std::move(value))); }
  bool binary(typename Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool key(typename Json::string_t& key) {
    _slot = &(*_open.back())[key];
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  bool tooDeep = false;

 private:
  // Puts a value where the text has it: the whole value, the next element of the open array,
  // or the member whose key came last.
  Json* Place(Json&& value) {
    if (_open.empty()) {
      _root = std::move(value);
      return &_root;
    }
    Json& parent = *_open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *_slot = std::move(value);
    return _slot;
  }
  bool Put(Json&& value) {
    Place(std::move(value));
    return true;
  }
  bool Open(typename Json::value_t type) {
    // The depth of the new container is the number of those around it (0 for the outermost).
    if (_open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      tooDeep = true;
      return false;
    }
    _open.push_back(Place(Json(type)));
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }

  Json& _root;
  std::vector<Json*> _open;  // the arrays and objects not yet closed, outermost first
  Json* _slot = nullptr;     // the member of the innermost open object whose key came last
};

}  // namespace detail

// The parsed value, or a discarded one when the text is not JSON or nests deeper than
// kMaxJsonDepth (then `tooDeep` is set). Never throws.
template <typename Json>
Json ParseBoundedJson(std::string_view text, bool& tooDeep) {
  Json json;
  detail::BoundedJsonBuilder<Json> builder(json);
  const bool parsed = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  tooDeep = builder.tooDeep;
  if (!parsed) json = Json(Json::value_t::discarded);
  return json;
}

// True when the text nests no deeper than kMaxJsonDepth (whether or not it is JSON).
inline bool WithinJsonDepth(std::string_view text) {
  bool tooDeep = false;
  ParseBoundedJson<nlohmann::ordered_json>(text, tooDeep);
  return !tooDeep;
}
