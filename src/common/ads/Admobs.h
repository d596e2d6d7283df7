#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/PersistentSingleton.h"
#include "common/ads/AdNetworkA.h"
#include "common/ads/AdSlot.h"
#include "common/ads/VideoResult.h"
#include "engine/Routine.h"

// The adapter of ad network A: a bottom banner, interstitials, rewarded videos and app-open
// ads. It holds at most one ad of each format, loads the next after each is used, retries
// failed loads after growing waits up to a limit per format, and reports the end of
// interstitials and the result of rewarded videos to the callbacks the policy gives it.
class Admobs : public PersistentSingleton<Admobs> {
 public:
  static const char* SingletonName() { return "Admobs"; }
  using Ad = std::shared_ptr<AdNetworkA::FullScreenAd>;

 private:
  // The four formats, each with its ad, its reload count and its reload routine. Declared
  // before the names below, which refer into them.
  AdSlot<AdNetworkA::BannerView> _banner;
  AdSlot<AdNetworkA::FullScreenAd> _interstitial;
  AdSlot<AdNetworkA::FullScreenAd> _rewarded;
  AdSlot<AdNetworkA::FullScreenAd> _appOpen;

 public:
  Admobs();

  Ad& appOpenAd = _appOpen.ad;
  std::shared_ptr<AdNetworkA::BannerView>& bannerView = _banner.ad;
  Ad& interstitialAd = _interstitial.ad;
  Ad& rewardedAd = _rewarded.ad;
  bool isShowingAppOpenAd = false;
  int& numReqBanner = _banner.reload.requests;       // banner reloads since its last good load
  int& numReqInter = _interstitial.reload.requests;  // the same for interstitials
  int& numReqVideo = _rewarded.reload.requests;      // the same for rewarded videos
  int& numReqAppOpen = _appOpen.reload.requests;     // app-open reloads after present failures
  std::function<void()> callbackInterAdClosed;
  std::function<void(VideoResult)> callbackRewardedAdClosed;
  bool hasReceivedRewardedAd = false;
  bool isFirstTimeOpen = false;

  void Setup();
  void ShowBannerAd();
  void ShowInterstitialAd(std::function<void()> callback);
  void ShowRewardedAd(std::function<void(VideoResult)> callback);
  void ShowAppOpenAd();

  AdNetworkA::AdRequest CreateAdRequest() const { return {}; }
  void RequestBannerAd();
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadRewardedAd();
  void RequestAndLoadAppOpenAd();
  void HideBannerAd();
  void DestroyBannerAd();
  void DestroyInterstitialAd();
  bool IsInterstitialAdLoaded() const { return _interstitial.Ready(); }
  bool IsRewardedAdLoaded() const { return _rewarded.Ready(); }

 private:
  void HandleInitCompleteAction();
  void OnBannerLoaded();
  void OnBannerFailedToLoad(const std::string& error);
  void OnAdLoadCallback(Ad ad, const std::optional<std::string>& error);
  void OnInterAdClosed();
  void OnInterAdFailedToPresent(const std::string& message);
  void OnRewardAdLoaded(Ad ad, const std::optional<std::string>& error);
  void OnRewardedAdClosed();
  void OnRewardedAdFailedToShow(const std::string& message);
  void OnRewardAdShow();
  void OnAppOpenLoaded(Ad ad, const std::optional<std::string>& error);
  void OnAppOpenLoadedAgain(Ad ad, const std::optional<std::string>& error);
  void OnAdDidDismissFullScreenContent();
  void OnAdFailedToPresentFullScreenContent(const std::string& message);

  // Asks network A for the next interstitial or rewarded ad, the one held going first.
  void LoadFullScreen(AdSlot<AdNetworkA::FullScreenAd>& slot, AdNetworkA::Format format,
                      const char* adUnit,
                      void (Admobs::*completion)(Ad, const std::optional<std::string>&));

  // A load completion of an interstitial or rewarded ad: the ad, or a failure, which is
  // retried and ends any pause for ads.
  bool TakeFullScreen(AdSlot<AdNetworkA::FullScreenAd>& slot, Ad ad,
                      const std::optional<std::string>& error,
                      const AdSlot<AdNetworkA::FullScreenAd>::LoadTexts& texts);

  engine::Routine IEReloadBannerAd(float wait);
  engine::Routine IEReloadInterAd(float wait);
  engine::Routine IERequestRewardedAd(float wait);
  engine::Routine IEReloadAppOpen(float wait);
  engine::Routine IECloseInter();
  engine::Routine IEWaitRewardedAdClosed();

  // A callable that reaches this adapter only while it exists.
  template <class... Args>
  std::function<void(Args...)> Weak(void (Admobs::*method)(Args...));
};
