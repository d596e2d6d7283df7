#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/RemoteConfigService.h"

// The remote configuration stand-in of the desktop and the scripts: a JSON object of key to
// value, read from a file, a http(s):// or file:/// address (through the engine's downloads),
// or, with an empty source, the configuration built into the program.
class RemoteConfigFile : public RemoteConfigService {
 public:
  using Entries = std::vector<std::pair<std::string, RemoteConfigValue>>;
  static constexpr std::size_t kMaxBytes = 256u << 10;

  explicit RemoteConfigFile(std::string source = {});

  // The members of a configuration text, in text order. A string value is its text; a number
  // or boolean its JSON text; an array or object its compact JSON text; null the empty text.
  // Anything but a JSON object is refused with an error text.
  static std::optional<Entries> Parse(std::string_view text, std::string& error);
  static RemoteConfigValue MakeValue(std::string text);

  void Fetch(float maxAgeSeconds, std::function<void(FetchTask)> done) override;
  FetchStatus LastFetchStatus() const override { return _status; }
  std::string LastFetchTime() const override { return _fetchTime; }
  void Activate(std::function<void()> done) override;
  const std::vector<std::string>& Keys() const override { return _keys; }
  bool HasKey(std::string_view key) const override;
  RemoteConfigValue Value(std::string_view key) const override;

  const std::string& Source() const { return _source; }

 private:
  void Received(std::string_view text, std::string error, std::function<void(FetchTask)> done);

  std::string _source;
  FetchStatus _status = FetchStatus::NoFetchYet;
  std::string _fetchTime;
  Entries _fetched;
  Entries _active;
  std::vector<std::string> _keys;
  // Continuations still queued when the service goes away see it expired and do nothing.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
