#pragma once

#include <functional>
#include <memory>

#include "common/PersistentSingleton.h"
#include "common/ads/AdNetworkA.h"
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

  Ad appOpenAd;
  std::shared_ptr<AdNetworkA::BannerView> bannerView;
  Ad interstitialAd;
  Ad rewardedAd;
  bool isShowingAppOpenAd = false;
  int numReqBanner = 0;   // banner reloads since the last successful banner load
  int numReqInter = 0;    // the same for interstitials
  int numReqVideo = 0;    // the same for rewarded videos
  int numReqAppOpen = 0;  // app-open reloads after present failures, over the process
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
  bool IsInterstitialAdLoaded() const;
  bool IsRewardedAdLoaded() const;

 private:
  void HandleInitCompleteAction();
  void OnBannerLoaded();
  void OnBannerFailedToLoad();
  void OnAdLoadCallback(Ad ad, const std::optional<std::string>& error);
  void OnInterAdFailedToLoad();
  void OnInterAdClosed();
  void OnInterAdFailedToPresent(const std::string& message);
  void OnRewardAdLoaded(Ad ad, const std::optional<std::string>& error);
  void OnRewardedAdFailedToLoad();
  void OnRewardedAdClosed();
  void OnRewardedAdFailedToShow(const std::string& message);
  void OnRewardAdShow();
  void OnAppOpenLoaded(Ad ad, const std::optional<std::string>& error);
  void OnAppOpenLoadedAgain(Ad ad, const std::optional<std::string>& error);
  void OnAdDidDismissFullScreenContent();
  void OnAdFailedToPresentFullScreenContent(const std::string& message);

  engine::Routine IEReloadBannerAd(int wait);
  engine::Routine IEReloadInterAd(int wait);
  engine::Routine IERequestRewardedAd(int wait);
  engine::Routine IEReloadAppOpen();
  engine::Routine IECloseInter();
  engine::Routine IEWaitRewardedAdClosed();

  // A callable that reaches this adapter only while it exists.
  template <class... Args>
  std::function<void(Args...)> Weak(void (Admobs::*method)(Args...));
};
