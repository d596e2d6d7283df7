/*
 * Turns a configuration source into key and value entries in two steps: a fetch fills _fetched,
 * and Activate copies that to _active, which the lookups read. The built-in text, a download and a
 * file all end in Received, which settles entries, status and time before it calls the
 * continuation. A refused text leaves the earlier _fetched in place, so a later Activate still
 * gives the last good entries. Each queued job holds a weak _alive and tests it before it touches
 * a member.
 */
#include "common/RemoteConfigFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "common/BoundedJson.h"
#include "common/EmbeddedRemoteConfig.h"
#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace {

std::string JsonText(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::ordered_json::value_t::string:
      // The bare text, since dump would add quotes: "1" in quotes must reach MakeValue as 1 to be
      // read as a number.
      return v.get<std::string>();
    case nlohmann::ordered_json::value_t::null:
      return {};
    // 17 significant digits bring a double back exactly. 0.75 stays "0.75", and 1.0 becomes "1",
    // which MakeValue can then read as an integer too.
    case nlohmann::ordered_json::value_t::number_float: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", v.get<double>());
      return text;
    }
    default:
      // Indent -1 keeps arrays and objects on one line. The replace handler substitutes invalid
      // UTF-8, where the default one would throw.
      return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[40];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &parts);
  return text;
}

}  // namespace

RemoteConfigFile::RemoteConfigFile(std::string source) : _source(std::move(source)) {}

// Reads the text twice, independently: "12" gives integer 12 and number 12.0, "0.75" gives integer
// 0 and number 0.75, and "true" leaves both 0.
RemoteConfigValue RemoteConfigFile::MakeValue(std::string text) {
  RemoteConfigValue v;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  std::int64_t i = 0;
  const auto [end, ec] = std::from_chars(first, last, i);
  // Both tests are needed: for "0.75" from_chars succeeds with 0 but stops at the point, and an
  // overflow consumes the digits yet reports an error.
  if (ec == std::errc() && end == last) v.integer = i;
  if (!text.empty() && text.size() < 400) {
    char* stop = nullptr;
    const double d = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str() + text.size() && std::isfinite(d)) v.number = d;
  }
  // Moved last, because first, last and stop point into text.
  v.text = std::move(text);
  return v;
}

std::optional<RemoteConfigFile::Entries> RemoteConfigFile::Parse(std::string_view text,
                                                                 std::string& error) {
  bool tooDeep = false;
  const nlohmann::ordered_json json = ParseBoundedJson<nlohmann::ordered_json>(text, tooDeep);
  if (!json.is_object()) {
    error = tooDeep ? JsonTooDeepReason() : json.is_discarded() ? "not JSON" : "not a JSON object";
    return std::nullopt;
  }
  Entries entries;
  entries.reserve(json.size());
  for (const auto& member : json.items()) {
    entries.emplace_back(member.key(), MakeValue(JsonText(member.value())));
  }
  return entries;
}

void RemoteConfigFile::Fetch(float /*maxAgeSeconds*/, std::function<void(FetchTask)> done) {
  // Every fetch reads the source anew: the stand-in keeps no cache worth a second.
  if (_source.empty()) {
    engine::Engine::Post(
        [this, alive = std::weak_ptr<int>(_alive), done = std::move(done)]() mutable {
          // Must come before any member is used: once _alive is gone, so is the object behind
          // this.
          if (alive.expired()) return;
          Received(EmbeddedRemoteConfig(), {}, std::move(done));
        });
    return;
  }
  if (engine::Downloads::IsAddress(_source)) {
    engine::DownloadLimits limits;
    limits.maxBytes = kMaxBytes;
    engine::Downloads::Start(_source, limits,
                             [this, alive = std::weak_ptr<int>(_alive),
                              done = std::move(done)](engine::DownloadResult r) mutable {
                               if (alive.expired()) return;
                               // A view into r.bytes, valid because r lives until Received
                               // returns; moving r.error out leaves the bytes alone.
                               const std::string_view body(
                                   reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
                               Received(body, std::move(r.error), std::move(done));
                             });
    return;
  }
  engine::Engine::Post(
      [this, alive = std::weak_ptr<int>(_alive), done = std::move(done)]() mutable {
        if (alive.expired()) return;
        std::error_code ec;
        const auto size = std::filesystem::file_size(_source, ec);
        if (ec) {
          Received({}, "cannot read \"" + engine::Excerpt(_source) + "\"", std::move(done));
          return;
        }
        // Tested before reading, so an oversized file is never loaded; exactly 262144 bytes still
        // passes.
        if (size > kMaxBytes) {
          Received({},
                   "\"" + engine::Excerpt(_source) + "\" is larger than " +
                       std::to_string(kMaxBytes) + " bytes",
                   std::move(done));
          return;
        }
        const auto bytes = engine::Files::ReadAllBytes(_source);
        if (!bytes) {
          Received({}, "cannot read \"" + engine::Excerpt(_source) + "\"", std::move(done));
          return;
        }
        Received(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), {},
                 std::move(done));
      });
}

void RemoteConfigFile::Received(std::string_view text, std::string error,
                                std::function<void(FetchTask)> done) {
  if (error.empty()) {
    std::string parseError;
    if (auto entries = Parse(text, parseError)) {
      _fetched = std::move(*entries);
      _status = FetchStatus::Success;
      _fetchTime = Now();
    } else {
      error = "Remote configuration refused: " + parseError;
    }
  }
  // Not an else: the parse above may just have set the error. _fetched and _fetchTime keep their
  // values from the last success.
  if (!error.empty()) {
    engine::Log::Error(error);
    _status = FetchStatus::Failure;
  }
  // Called last, so the continuation sees the new status and may ask for activation at once.
  if (done) done(FetchTask{true, !error.empty()});
}

void RemoteConfigFile::Activate(std::function<void()> done) {
  engine::Engine::Post([this, alive = std::weak_ptr<int>(_alive), done = std::move(done)] {
    if (alive.expired()) return;
    // A copy of what _fetched holds when this job runs, not when Activate was called; _fetched
    // stays for a repeated activation.
    _active = _fetched;
    _keys.clear();
    for (const auto& [key, value] : _active) _keys.push_back(key);
    // Runs once _active and _keys agree, so the continuation can list the keys and read their
    // values.
    if (done) done();
  });
}

bool RemoteConfigFile::HasKey(std::string_view key) const {
  for (const auto& [k, v] : _active) {
    if (k == key) return true;
  }
  return false;
}

RemoteConfigValue RemoteConfigFile::Value(std::string_view key) const {
  // The last of repeated keys wins, as in the vendor's store.
  for (auto it = _active.rbegin(); it != _active.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  // A null member gives the same empty value; HasKey tells the two apart.
  return {};
}
