#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One value of the remote configuration, in the three forms the game reads.
struct RemoteConfigValue {
  std::string text;
  std::int64_t integer = 0;  // 0 when the text is not a whole number
  double number = 0.0;       // 0 when the text is not a finite number
};

enum class FetchStatus { NoFetchYet, Success, Failure };

// How a fetch ended, as handed to its continuation.
struct FetchTask {
  bool finished = false;
  bool failed = false;
};

// The remote configuration vendor's service in the shape the game uses it: fetch, look at the
// last fetch, activate what was fetched, read the active values. Continuations run on the main
// thread. A phone build plugs the vendor's SDK in behind this interface.
class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Fetches anew unless a fetch younger than maxAgeSeconds is at hand.
  virtual void Fetch(float maxAgeSeconds, std::function<void(FetchTask)> done) = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
  // When the last successful fetch ended, as date and time text.
  virtual std::string LastFetchTime() const = 0;
  // Makes the fetched values the active ones.
  virtual void Activate(std::function<void()> done) = 0;
  // The keys of the active configuration, in the order the configuration gave them.
  virtual const std::vector<std::string>& Keys() const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // The active value of a key; empty text and zeros for an absent key.
  virtual RemoteConfigValue Value(std::string_view key) const = 0;
};
