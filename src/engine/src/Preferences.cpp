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
//
// A file that is there but cannot be opened or read (no permission, a folder in its place, an
// input/output error) is not damaged: it may hold the player's high score. It is left as it
// is, and the store plays on from defaults without writing, so that nothing replaces it.
//
// Numbers are read and written in the "C" locale's notation, which the program never
// changes (it calls no setlocale).

#include "engine/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <type_traits>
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
  // Off while the file exists but could not be read: no write may replace it.
  bool saving = true;
  std::string text;
};

Store& TheStore() {
  static Store store;
  return store;
}

// ---- Writing ----

// Integers only: the web build's standard library has no floating-point to_chars.
template <typename T>
void AppendNumber(std::string& out, T value) {
  static_assert(std::is_integral_v<T>);
  char buffer[48];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool ReadsBackAs(const char* text, float value) {
  const float back = std::strtof(text, nullptr);
  return std::memcmp(&back, &value, sizeof value) == 0;
}

// The decimal digits and exponent of the shortest text that reads back to `value` (finite),
// as "d.ddde±XX" in `out`. The digits nearest the value are tried at each length first. Just
// above a power of two the rounding interval reaches twice as far up as down, so when they
// fall short below the value, the next digits up may still read back.
void ShortestScientific(float value, char (&out)[32]) {
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(out, sizeof out, "%.*e", precision, static_cast<double>(value));
    if (ReadsBackAs(out, value)) return;
    if (std::fabs(std::strtof(out, nullptr)) >= std::fabs(value)) continue;
    // One unit up in the last digit, carrying; "9.99e+05" becomes "1.00e+06".
    char up[32];
    std::memcpy(up, out, sizeof up);
    char* exponent = std::strchr(up, 'e');
    char* digit = exponent - 1;
    char* first = up[0] == '-' ? up + 1 : up;
    bool carry = true;
    for (; carry && digit >= first; --digit) {
      if (*digit == '.') continue;
      carry = *digit == '9';
      *digit = carry ? '0' : static_cast<char>(*digit + 1);
    }
    if (carry) {
      // Every digit was a nine: 1 followed by zeros, one power of ten higher.
      *first = '1';
      const int power = std::atoi(exponent + 1) + 1;
      std::snprintf(exponent, sizeof up - static_cast<std::size_t>(exponent - up), "e%c%02d",
                    power < 0 ? '-' : '+', power < 0 ? -power : power);
    }
    if (ReadsBackAs(up, value)) {
      std::memcpy(out, up, sizeof up);
      return;
    }
  }
  // Nine significant digits always read back (never reached).
  std::snprintf(out, sizeof out, "%.8e", static_cast<double>(value));
}

// The shortest text that reads back to exactly this float, with the choices std::to_chars
// makes: the fewest characters of plain ("0.001", "120") or scientific ("1e-45") notation,
// plain on a tie, and among texts of that length the one nearest the value (so an integral
// float is written exactly: "123456792", not "123456790").
void AppendFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0.0f ? "-inf" : "inf";
    return;
  }
  char scientific[32];
  ShortestScientific(value, scientific);
  const bool negative = scientific[0] == '-';
  const char* mantissa = negative ? scientific + 1 : scientific;
  const char* e = std::strchr(mantissa, 'e');
  char digits[16];
  int count = 0;
  for (const char* c = mantissa; c < e; ++c) {
    if (*c != '.') digits[count++] = *c;
  }
  const int exponent = std::atoi(e + 1);

  char plain[64];
  int plainLength;
  if (count <= exponent + 1) {
    // A whole number: its exact digits (a float this large is an integer).
    plainLength = std::snprintf(plain, sizeof plain, "%.0f", static_cast<double>(value));
  } else {
    int n = 0;
    if (negative) plain[n++] = '-';
    if (exponent < 0) {
      plain[n++] = '0';
      plain[n++] = '.';
      for (int z = 0; z < -exponent - 1; ++z) plain[n++] = '0';
      for (int d = 0; d < count; ++d) plain[n++] = digits[d];
    } else {
      for (int d = 0; d < count; ++d) {
        plain[n++] = digits[d];
        if (d == exponent) plain[n++] = '.';
      }
    }
    plainLength = n;
  }
  const int scientificLength = static_cast<int>(std::strlen(scientific));
  if (plainLength <= scientificLength) {
    out.append(plain, static_cast<std::size_t>(plainLength));
  } else {
    out.append(scientific, static_cast<std::size_t>(scientificLength));
  }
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
      AppendFloat(out, *f);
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

// A float in decimal ("-1.5e-07", "0.1") or one of the words inf, infinity and nan in any
// case, with nothing before or after it; one that does not fit a float (1e999, 1e-50) is
// refused rather than read as infinity or zero.
std::optional<float> ReadFloat(std::string_view text) {
  char buffer[48];
  if (text.size() >= sizeof buffer) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
                         (c == '-' && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E')) ||
                         (c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) ||
                         (c != '\0' && std::strchr("infatyINFATY", c) != nullptr);
    if (!allowed) return std::nullopt;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(buffer, &end);
  if (end != buffer + text.size()) return std::nullopt;
  if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) return std::nullopt;
  return value;
}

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

  // A number ended by `delimiter` (consumed too).
  template <typename T>
  std::optional<T> Number(char delimiter) {
    constexpr std::size_t kMaxDigits = 40;
    std::string_view rest = _text.substr(_pos, kMaxDigits + 1);
    std::size_t end = rest.find(delimiter);
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    std::optional<T> value;
    if constexpr (std::is_same_v<T, float>) {
      value = ReadFloat(rest.substr(0, end));
    } else {
      T number{};
      const char* first = rest.data();
      const char* last = first + end;
      std::from_chars_result result = std::from_chars(first, last, number);
      if (result.ec == std::errc() && result.ptr == last) value = number;
    }
    if (value) _pos += end + 1;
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

// Reads the whole file. An absent file (or a data folder path that runs through a file) is
// no error: it gives nullopt with error 0. Any other failure gives nullopt and the errno.
std::optional<std::string> ReadFile(const std::filesystem::path& file, int& error) {
  error = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = errno;
    return std::nullopt;
  }
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<std::uint64_t>(info.st_size) > Preferences::kMaxFileBytes) {
      error = EFBIG;
      ::close(fd);
      return std::nullopt;
    }
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > Preferences::kMaxFileBytes) {  // grown since, or not a plain file
      error = EFBIG;
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

bool LoadFile(Store& store) {
  store.values.clear();
  store.dirty = false;
  store.loaded = true;
  store.saving = true;
  store.file = Files::PersistentDataPath() / kFileName;
  store.target.emplace(store.file);
  store.folderReady = false;

  int error = 0;
  std::optional<std::string> text = ReadFile(store.file, error);
  if (!text) {
    if (error == 0) return true;  // no file yet
    store.saving = false;
    const std::string why =
        error == EFBIG ? "larger than the " + std::to_string(Preferences::kMaxFileBytes >> 20) +
                             " MiB a preferences file may hold"
                       : std::error_code(error, std::generic_category()).message();
    Log::Error("Preferences: could not read " + store.file.string() + " (" + why +
               "); it is left as it is and nothing will be saved until the game restarts");
    return false;
  }
  ParseResult parsed = Parse(*text);
  if (!parsed.error.empty()) {
    MoveAside(store.file, parsed.error);
    return false;
  }
  store.values = std::move(parsed.values);
  return true;
}

void ToEntries(const ValueMap& values, std::vector<Preferences::Entry>& entries) {
  entries.clear();
  entries.reserve(values.size());
  for (const auto& [key, value] : values) {
    Preferences::Entry entry;
    entry.key = key;
    entry.type = Preferences::Type::Int;
    if (const int* i = std::get_if<int>(&value)) {
      entry.intValue = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      entry.type = Preferences::Type::Float;
      entry.floatValue = *f;
    } else {
      entry.type = Preferences::Type::String;
      entry.stringValue = std::get<std::string>(value);
    }
    entries.push_back(std::move(entry));
  }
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
    // By their bits: -0 is not 0, and a NaN written again is no change.
    return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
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
  if (!store.saving) return false;  // said once, when the file could not be read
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
  std::vector<Entry> entries;
  ToEntries(Loaded().values, entries);
  return entries;
}

bool Preferences::IsSaving() { return Loaded().saving; }

bool Preferences::ParseFile(std::string_view text, std::vector<Entry>& entries,
                            std::string& error) {
  ParseResult parsed = Parse(text);
  error = std::move(parsed.error);
  ToEntries(parsed.values, entries);
  return error.empty();
}

std::string Preferences::FormatFile(const std::vector<Entry>& entries) {
  ValueMap values;
  for (const Entry& entry : entries) {
    Value value;
    if (entry.type == Type::Int) {
      value = entry.intValue;
    } else if (entry.type == Type::Float) {
      value = entry.floatValue;
    } else {
      value = entry.stringValue;
    }
    values.emplace(entry.key, std::move(value));
  }
  std::string text;
  Serialize(values, text);
  return text;
}

bool Preferences::Load() { return LoadFile(TheStore()); }

void Preferences::Reset() {
  Store& store = TheStore();
  store.values.clear();
  store.dirty = false;
  store.loaded = false;
  store.saving = true;
  store.file.clear();
}

std::filesystem::path Preferences::FilePath() { return Loaded().file; }

}  // namespace engine
