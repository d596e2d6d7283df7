#pragma once

#include <functional>
#include <string>

#include "common/PersistentSingleton.h"
#include "common/ads/AdListener.h"
#include "common/ads/VideoResult.h"

// The ad policy: when, and from which network, an interstitial or a rewarded video is shown;
// the banner hidden under full-screen ads and shown again after them; the app-open ad on the
// return to the foreground. Network A (Admobs) is tried first, network B (ZelvoAdvertisement)
// is the fallback. One instance for the process.
class AdsManager : public PersistentSingleton<AdsManager>, public AdListener {
 public:
  static const char* SingletonName() { return "AdsManager"; }

  std::string currentInterNet;  // network key of the last interstitial request (recorded only)
  std::string currentVideoNet;  // network key of the last rewarded request (recorded only)
  bool PauseByAds = false;      // an interstitial or rewarded video of an adapter is on screen
  float lastTimeAds = 0.0f;     // game clock of the last interstitial request
  bool IsRate = false;          // the next return to the foreground shows no app-open ad
  std::function<void()> callbackShowInterstitial;
  std::function<void()> callbackShowVideoReward;

  // Ads start-up, once per process: both networks, then the pacing clock.
  void LoadAd();

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  // Pacing and readiness: more than DelayFullBanner seconds since the last request, and an
  // interstitial ready on either network.
  bool CheckInterstitial();
  void ShowInterstitial(std::function<void()> callback);
  void ForceShowInterstitial(std::function<void()> callback);
  void ShowAdmobInterstitialBefore();
  void ShowZelvoInterstitialBefore();
  void OnInterstitialCompleted();

  bool CheckVideoRewardReady();
  void ShowRewardAd(std::function<void()> callback);
  void ShowVideoReward(std::function<void(VideoResult)> callback);
  void CallbackVideoReward(VideoResult result);
  void ShowRewardGoogleAdFirst(std::function<void(VideoResult)> callback);
  void ShowRewardZelvoAdFirst(std::function<void(VideoResult)> callback);

  // The resume handler: an app-open ad when the app comes back to the foreground.
  void OnApplicationPause(bool paused) override;

  // What the adapters report: the pause for their full-screen ads, and the banner under the
  // app-open ad (shown again after it, but never on the loading screen).
  void OnFullScreenAd(bool onScreen) override { PauseByAds = onScreen; }
  void OnAppOpenAdShowing() override { HideBanner(); }
  void OnAppOpenAdGone() override;

 protected:
  void OnSingletonAwake() override { AdListener::Listen(this, this); }
};
