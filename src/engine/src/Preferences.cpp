// The preferences file, "prefs.txt" in the persistent data folder. Text, one entry per line,
// keys in bytewise order; keys and text values are length-prefixed so that they may hold any
// bytes (line feeds, colons, backslashes, NULs, UTF-8):
//
//   brixa-prefs 1
//   i <key length>:<key> <decimal int>
//   f <key length>:<key> <float>
//   s <key length>:<key> <value length>:<value>
//   end <number of entries>
//
// Lengths are byte counts in decimal. Floats are written in the shortest form that reads
// back to the same value ("0.1", "1e-45", "-0", "inf", "nan"). The closing "end" line
// tells a complete file from a cut one. Anything else (unknown header or type, a bad number,
// a length running past the end, a repeated key, bytes after "end") makes the whole file
// damaged: it is renamed aside and the store starts empty.

#include "engine/Preferences.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr std::string_view kFileName = "prefs.txt";
constexpr std::string_view kHeader = "brixa-prefs 1\n";
constexpr std::string_view kEnd = "end ";

using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::filesystem::path file;
  ValueMap values;
  // Kept between flushes, so that saving again (after every drop) reaches no heap once the
  // buffer has grown to the file's size.
  std::optional<Files::AtomicTarget> target;
  bool folderReady = false;
  std::string text;
};

Store& TheStore() {
  static Store store;
  return store;
}

// ---- Writing ----

void AppendNumber(std::string& out, auto value) {
  char buffer[48];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendSized(std::string& out, std::string_view bytes) {
  AppendNumber(out, bytes.size());
  out += ':';
  out += bytes;
}

void Serialize(const ValueMap& values, std::string& out) {
  std::size_t size = kHeader.size() + 32;
  for (const auto& [key, value] : values) {
    size += key.size() + 48;
    if (const std::string* text = std::get_if<std::string>(&value)) size += text->size();
  }
  out.clear();
  out.reserve(size);
  out += kHeader;
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      out += "i ";
      AppendSized(out, key);
      out += ' ';
      AppendNumber(out, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      out += "f ";
      AppendSized(out, key);
      out += ' ';
      AppendNumber(out, *f);
    } else {
      out += "s ";
      AppendSized(out, key);
      out += ' ';
      AppendSized(out, std::get<std::string>(value));
    }
    out += '\n';
  }
  out += kEnd;
  AppendNumber(out, values.size());
  out += '\n';
}

// ---- Reading ----

// A bounds-checked cursor over the file's bytes. Every read either succeeds within the text
// or fails without moving past its end.
class Reader {
 public:
  explicit Reader(std::string_view text) : _text(text) {}

  std::size_t Position() const { return _pos; }
  bool AtEnd() const { return _pos == _text.size(); }

  bool Literal(std::string_view expected) {
    if (_text.substr(_pos, expected.size()) != expected) return false;
    _pos += expected.size();
    return true;
  }

  // The next byte, if any.
  std::optional<char> Byte() {
    if (AtEnd()) return std::nullopt;
    return _text[_pos++];
  }

  std::optional<std::string_view> Bytes(std::size_t count) {
    if (count > _text.size() - _pos) return std::nullopt;
    std::string_view bytes = _text.substr(_pos, count);
    _pos += count;
    return bytes;
  }

  // A number written with to_chars, ended by `delimiter` (consumed too).
  template <typename T>
  std::optional<T> Number(char delimiter) {
    constexpr std::size_t kMaxDigits = 40;
    std::string_view rest = _text.substr(_pos, kMaxDigits + 1);
    std::size_t end = rest.find(delimiter);
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    T value{};
    const char* first = rest.data();
    const char* last = first + end;
    std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    _pos += end + 1;
    return value;
  }

 private:
  std::string_view _text;
  std::size_t _pos = 0;
};

struct ParseResult {
  ValueMap values;
  std::string error;  // empty when the text was a whole, valid file
};

std::string At(std::string_view what, std::size_t position) {
  return std::string(what) + " at byte " + std::to_string(position);
}

ParseResult Parse(std::string_view text) {
  ParseResult result;
  Reader reader(text);
  if (!reader.Literal(kHeader)) {
    result.error = "unknown header";
    return result;
  }
  for (;;) {
    std::size_t start = reader.Position();
    if (reader.Literal(kEnd)) {
      std::optional<std::size_t> count = reader.Number<std::size_t>('\n');
      if (!count) {
        result.error = At("bad entry count", start);
      } else if (*count != result.values.size()) {
        result.error = "entry count " + std::to_string(*count) + " does not match " +
                       std::to_string(result.values.size()) + " entries";
      } else if (!reader.AtEnd()) {
        result.error = At("unexpected bytes after the end", reader.Position());
      }
      break;
    }
    std::optional<char> type = reader.Byte();
    if (!type) {
      result.error = At("cut off before the end", start);
      break;
    }
    if (*type != 'i' && *type != 'f' && *type != 's') {
      result.error = At("unknown entry type", start);
      break;
    }
    std::optional<std::size_t> keyLength;
    std::optional<std::string_view> key;
    if (!reader.Literal(" ") || !(keyLength = reader.Number<std::size_t>(':')) ||
        !(key = reader.Bytes(*keyLength)) || !reader.Literal(" ")) {
      result.error = At("bad or cut-off key", start);
      break;
    }
    Value value;
    bool ok = false;
    if (*type == 'i') {
      std::optional<int> number = reader.Number<int>('\n');
      if ((ok = number.has_value())) value = *number;
    } else if (*type == 'f') {
      std::optional<float> number = reader.Number<float>('\n');
      if ((ok = number.has_value())) value = *number;
    } else {
      std::optional<std::size_t> length = reader.Number<std::size_t>(':');
      std::optional<std::string_view> bytes;
      if (length && (bytes = reader.Bytes(*length)) && reader.Literal("\n")) {
        value = std::string(*bytes);
        ok = true;
      }
    }
    if (!ok) {
      result.error = At("bad or cut-off value", start);
      break;
    }
    if (!result.values.emplace(std::string(*key), std::move(value)).second) {
      result.error = At("repeated key", start);
      break;
    }
  }
  if (!result.error.empty()) result.values.clear();
  return result;
}

// Renames the damaged file to "<file>.damaged-<unix time>" (with "-2", "-3", ... when that
// name is taken) so that it is never overwritten nor lost.
void MoveAside(const std::filesystem::path& file, std::string_view reason) {
  std::filesystem::path aside = file;
  aside += ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::filesystem::path candidate = aside;
  for (int n = 2; Files::Exists(candidate) && n < 10000; ++n) {
    candidate = aside;
    candidate += "-" + std::to_string(n);
  }
  std::string line = "Preferences: " + file.string() + " is damaged (" + std::string(reason) + ")";
  if (Files::Rename(file, candidate)) {
    line += "; moved it to " + candidate.string() + " and started from defaults";
  } else {
    line += " and could not be moved to " + candidate.string() + "; started from defaults";
  }
  Log::Error(line);
}

bool LoadFile(Store& store) {
  store.values.clear();
  store.dirty = false;
  store.loaded = true;
  store.file = Files::PersistentDataPath() / kFileName;
  store.target.emplace(store.file);
  store.folderReady = false;
  if (!Files::Exists(store.file)) return true;

  std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(store.file);
  if (!bytes) {
    MoveAside(store.file, "unreadable");
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  ParseResult parsed = Parse(text);
  if (!parsed.error.empty()) {
    MoveAside(store.file, parsed.error);
    return false;
  }
  store.values = std::move(parsed.values);
  return true;
}

Store& Loaded() {
  Store& store = TheStore();
  if (!store.loaded) LoadFile(store);
  return store;
}

const Value* Find(std::string_view key) {
  const ValueMap& values = Loaded().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

void Set(std::string_view key, Value value) {
  Store& store = Loaded();
  auto it = store.values.find(key);
  if (it == store.values.end()) {
    store.values.emplace_hint(it, std::string(key), std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;
  }
  store.dirty = true;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
  const Value* value = Find(key);
  const int* i = value != nullptr ? std::get_if<int>(value) : nullptr;
  return i != nullptr ? *i : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  const Value* value = Find(key);
  const float* f = value != nullptr ? std::get_if<float>(value) : nullptr;
  return f != nullptr ? *f : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* value = Find(key);
  const std::string* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) {
  // A text written again under its key is copied into the stored one (no new allocation once
  // it is long enough): the saved game is written after every drop.
  Store& store = Loaded();
  auto it = store.values.find(key);
  if (it != store.values.end()) {
    if (std::string* text = std::get_if<std::string>(&it->second)) {
      if (*text == value) return;
      text->assign(value);
      store.dirty = true;
      return;
    }
  }
  Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Preferences::DeleteKey(std::string_view key) {
  Store& store = Loaded();
  auto it = store.values.find(key);
  if (it == store.values.end()) return;
  store.values.erase(it);
  store.dirty = true;
}

void Preferences::DeleteAll() {
  Store& store = Loaded();
  if (store.values.empty()) return;
  store.values.clear();
  store.dirty = true;
}

bool Preferences::Flush() {
  Store& store = TheStore();
  if (!store.loaded || !store.dirty) return true;
  Serialize(store.values, store.text);
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(store.text.data()),
                                      store.text.size());
  if (!store.folderReady) store.folderReady = Files::CreateDirectory(store.target->folder);
  if (!store.folderReady || !Files::WriteAtomically(*store.target, bytes)) {
    store.folderReady = false;  // the folder may have gone: make it again next time
    Log::Error("Preferences: could not save " + store.file.string() + "; the changes stay pending");
    return false;
  }
  store.dirty = false;
  return true;
}

bool Preferences::HasPendingChanges() { return TheStore().dirty; }

std::vector<Preferences::Entry> Preferences::Entries() {
  const ValueMap& values = Loaded().values;
  std::vector<Entry> entries;
  entries.reserve(values.size());
  for (const auto& [key, value] : values) {
    Entry entry;
    entry.key = key;
    entry.type = Type::Int;
    if (const int* i = std::get_if<int>(&value)) {
      entry.intValue = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      entry.type = Type::Float;
      entry.floatValue = *f;
    } else {
      entry.type = Type::String;
      entry.stringValue = std::get<std::string>(value);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool Preferences::Load() { return LoadFile(TheStore()); }

void Preferences::Reset() {
  Store& store = TheStore();
  store.values.clear();
  store.dirty = false;
  store.loaded = false;
  store.file.clear();
}

std::filesystem::path Preferences::FilePath() { return Loaded().file; }

}  // namespace engine
