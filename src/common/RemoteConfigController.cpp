#include "common/RemoteConfigController.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/BoundedJson.h"
#include "common/DataManager.h"
#include "common/RemoteServices.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "common/ads/AdsManager.h"
#include "common/promotion/GetAppPromotion.h"
#include "engine/Engine.h"
#include "engine/Log.h"

std::function<void()>& remote_config_state::DestroyBanner() {
  return Services::Shell().destroyBanner;
}

namespace {
// A limit as a log line shows it ("0", "1", "86400").
std::string Shortest(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// A finite decimal number written as JSON writes one (sign, digits, point, exponent), the
// whole text: no hexadecimal, no "inf" or "nan", no blanks around it.
std::optional<double> DecimalNumber(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto digits = [&] {
    const std::size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
  bool any = digits();
  if (i < n && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != n || n > 400) return std::nullopt;
  const double d = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// A remote text that nests no deeper than the JSON bound; otherwise one log line says why it
// is not stored.
bool KeepsJsonBound(const char* key, const std::string& text) {
  if (WithinJsonDepth(text)) return true;
  engine::Log::Error(std::string("Remote ") + key + " refused: " + JsonTooDeepReason() +
                     "; the stored value is kept");
  return false;
}
}  // namespace

void RemoteConfigController::FetchData() {
  // Cached values at most a second old: every start fetches anew.
  RemoteServices::Config().Fetch(1.0f, [](FetchTask task) { FetchCompleted(task); });
}

void RemoteConfigController::FetchCompleted(FetchTask task) {
  if (task.finished) engine::Log::Info("<color=green>Fetch Completed</color>");
  RemoteConfigService& config = RemoteServices::Config();
  if (config.LastFetchStatus() == FetchStatus::Success) {
    config.Activate([] {
      engine::Log::Info("Remote data loaded and ready (last fetch time " +
                        RemoteServices::Config().LastFetchTime() + ").");
      ReadValues();
    });
    engine::Log::Info("Active");
    return;
  }
  ReadValues();  // from the configuration active now
}

void RemoteConfigController::ReadValues() {
  for (const std::string& key : RemoteServices::Config().Keys()) {
    engine::Log::Info(engine::Excerpt(key));
  }

  const int showBanner = GetIntValue("show_banner", 1);
  DataManager::SetIsShowBanner(showBanner == 1);
  if (showBanner != 1 && destroyBanner.get()) destroyBanner.get()();

  // A text nested too deep would be refused at every reading; the stored one is kept instead.
  const std::string groupBlock = GetStringValue("group_block", "");
  if (!groupBlock.empty() && KeepsJsonBound("group_block", groupBlock)) {
    DataManager::SetListBlockGroup(groupBlock);
  }

  // Written on every fetch, unless the value is not a number in its key's range: a refused one
  // is logged and the stored value stays.
  if (auto v = GetRangedFloatValue("PercentShowStart", 0.75f, 0.0f, 1.0f)) {
    DataManager::SetPercentShowStart(*v);
  }
  if (auto v = GetRangedFloatValue("PercentShowCross", 0.75f, 0.0f, 1.0f)) {
    DataManager::SetPercentShowCross(*v);
  }
  if (auto v = GetRangedFloatValue("DelayFullBanner", 60.0f, 0.0f, kMaxDelayFullBanner)) {
    DataManager::SetDelayFullBanner(*v);
  }

  const std::string promotion = GetStringValue("AppPromotion", "");
  if (!promotion.empty() && KeepsJsonBound("AppPromotion", promotion)) {
    DataManager::SetAppPromotionData(promotion);
    GetAppPromotion::Instance()->ConvertDataToAppData(promotion);
    engine::Log::Info(engine::Excerpt(promotion, 400));
  }
}

std::string RemoteConfigController::GetStringValue(const std::string& key,
                                                   const std::string& defaultValue) {
  RemoteConfigService& config = RemoteServices::Config();
  if (config.HasKey(key)) return config.Value(key).text;
  engine::Log::Info("NO Key:" + key);
  return defaultValue;
}

int RemoteConfigController::GetIntValue(const std::string& key, int defaultValue) {
  RemoteConfigService& config = RemoteServices::Config();
  if (!config.HasKey(key)) return defaultValue;
  // The low 32 bits of the 64-bit value.
  return static_cast<int>(static_cast<std::uint32_t>(config.Value(key).integer));
}

std::optional<float> RemoteConfigController::GetRangedFloatValue(const std::string& key,
                                                                 float defaultValue, float min,
                                                                 float max) {
  RemoteConfigService& config = RemoteServices::Config();
  if (!config.HasKey(key)) return defaultValue;
  const std::string& text = config.Value(key).text;
  const std::optional<double> number = DecimalNumber(text);
  if (number && *number >= min && *number <= max) return static_cast<float>(*number);
  engine::Log::Error("Remote " + key + " refused: \"" + engine::Excerpt(text, 40) +
                     "\" is not a number from " + Shortest(min) + " to " + Shortest(max) +
                     "; the stored value is kept");
  return std::nullopt;
}

float RemoteConfigController::GetFloatValue(const std::string& key, float defaultValue) {
  RemoteConfigService& config = RemoteServices::Config();
  if (!config.HasKey(key)) return defaultValue;
  const double d = config.Value(key).number;
  // A double past the float range would be undefined to convert: it reads as the largest float.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}
