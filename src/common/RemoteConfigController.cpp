#include "common/RemoteConfigController.h"

#include <cfloat>
#include <cstdint>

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

  const std::string groupBlock = GetStringValue("group_block", "");
  if (!groupBlock.empty()) DataManager::SetListBlockGroup(groupBlock);

  DataManager::SetPercentShowStart(GetFloatValue("PercentShowStart", 0.75f));
  DataManager::SetPercentShowCross(GetFloatValue("PercentShowCross", 0.75f));
  DataManager::SetDelayFullBanner(GetFloatValue("DelayFullBanner", 60.0f));

  const std::string promotion = GetStringValue("AppPromotion", "");
  if (!promotion.empty()) {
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

float RemoteConfigController::GetFloatValue(const std::string& key, float defaultValue) {
  RemoteConfigService& config = RemoteServices::Config();
  if (!config.HasKey(key)) return defaultValue;
  const double d = config.Value(key).number;
  // A double past the float range would be undefined to convert: it reads as the largest float.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}
