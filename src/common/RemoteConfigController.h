#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/RemoteConfigService.h"
#include "common/ShellField.h"

namespace remote_config_state {
std::function<void()>& DestroyBanner();
}  // namespace remote_config_state

// Fetches the remote configuration once and copies its values into the preferences, where the
// ad policy, the dealing rules and the cross-promotion read them. The reads wait for the
// activation of what was fetched, so fetched values take effect in this process.

class RemoteConfigController {
 public:
  static void FetchData();
  static void FetchCompleted(FetchTask task);

  static std::string GetStringValue(const std::string& key, const std::string& defaultValue);
  static int GetIntValue(const std::string& key, int defaultValue);
  static float GetFloatValue(const std::string& key, float defaultValue);
  // The default when the key is absent; the value when it is a finite decimal number from min
  // to max; otherwise none, with one error line (the caller keeps what is stored).
  static std::optional<float> GetRangedFloatValue(const std::string& key, float defaultValue,
                                                  float min, float max);

  // The longest gap between two interstitials a configuration may ask for: a day.
  static constexpr float kMaxDelayFullBanner = 86400.0f;

  // Ends the banner when "show_banner" is not 1: the ad policy's DestroyBanner (in every new
  // session); tests may put their own in. Empty: nothing to end.
  static constexpr ShellField<&remote_config_state::DestroyBanner> destroyBanner{};

 private:
  static void ReadValues();
};
