#pragma once

#include <functional>
#include <string>

#include "common/ads/AdNetworkB.h"
#include "common/ads/AdReload.h"
#include "common/ads/VideoResult.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Routine.h"

// The adapter of ad network B: an interstitial placement and a rewarded placement, one ready
// flag each, reloaded after use or after a failed load, and the show outcomes turned into the
// callbacks the policy gives. Its object is part of a scene and must exist before the ads
// start; it then survives scene changes.
class ZelvoAdvertisement : public engine::Behaviour {
 public:
  bool isInterstitialReady = false;
  bool isVideoRewardedReady = false;
  std::function<void()> callbackInterstitial;
  std::function<void(VideoResult)> callbackVideoRewarded;

  ZelvoAdvertisement();

  static ZelvoAdvertisement* Instance();

  void Init();
  void LoadInterstitial();
  void LoadVideoRewarded();
  bool CheckInterstitialReady() const { return isInterstitialReady; }
  bool CheckVideoRewardedReady() const { return isVideoRewardedReady; }
  void ShowInterstitial(std::function<void()> callback);
  void ShowVideoRewarded(std::function<void(VideoResult)> callback);
  void CallbackFinishInterstitial();
  void CallbackFinishVideoRewarded(VideoResult result);

  // Seconds before the next automatic reload of a placement whose load failed: 1 after a
  // success, doubling with each failure up to 60.
  float ReloadDelay(const std::string& placement) const;

  void Awake() override;
  void OnDestroy() override;

  static constexpr float FIRST_RELOAD_DELAY = 1.0f;
  static constexpr float MAX_RELOAD_DELAY = 60.0f;

 private:
  void OnInitializationComplete();
  void OnAdsAdLoaded(const std::string& placement);
  void OnAdsFailedToLoad(const std::string& placement, const std::string& message);
  void OnShowFailure(const std::string& placement);
  void OnShowComplete(const std::string& placement, AdNetworkB::CompletionState state);
  AdNetworkB::LoadListener LoadListenerFor();
  AdNetworkB::ShowListener ShowListenerFor();
  engine::Routine IEPauseByAds();
  // The reloads of each placement's failed loads.
  AdReload* ReloadOf(const std::string& placement);

  AdReload _interReload;
  AdReload _videoReload;
};
