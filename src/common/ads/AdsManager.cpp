/*
 * Chooses between two ad networks for full-screen ads and keeps the banner out of their way. A
 * paced interstitial request passes CheckInterstitial, stores the caller's callback, hides the
 * banner and goes to network A if its ad can show, otherwise to B. Completion returns through
 * OnInterstitialCompleted, which brings the banner back before calling the caller. LoadAd comes
 * first, as it starts the networks and the clock that pacing measures from.
 */
#include "common/ads/AdsManager.h"

#include <utility>

#include "common/DataManager.h"
#include "common/ads/Admobs.h"
#include "common/ads/GameAdConfig.h"
#include "common/ads/ZelvoAdvertisement.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {
Admobs* A() { return Admobs::Instance(); }
ZelvoAdvertisement* B() { return ZelvoAdvertisement::Instance(); }
// An absent network B counts as not ready, so code that has seen true here can use B() without a
// null check.
bool BInterstitialReady() { return B() != nullptr && B()->isInterstitialReady; }
bool BVideoReady() { return B() != nullptr && B()->isVideoRewardedReady; }
}  // namespace

void AdsManager::LoadAd() {
  A()->Setup();
  if (ZelvoAdvertisement* b = B()) {
    b->Init();
  } else {
    engine::Log::Error("Ads: network B's object is not in the scene; it is not started.");
  }
  engine::Log::Info("Ads: no mediation adapter for a third network.");
  // The first paced interstitial waits too: with a delay of 30 and a start at 5, requests are
  // refused up to and including 35.
  lastTimeAds = engine::Time::time();
}

void AdsManager::ShowBanner() { A()->ShowBannerAd(); }

void AdsManager::HideBanner() {
  if (A()->bannerView) A()->bannerView->Hide();
}

void AdsManager::DestroyBanner() {
  if (A()->bannerView) A()->bannerView->Destroy();
}

bool AdsManager::CheckInterstitial() {
  const float elapsed = engine::Time::time() - lastTimeAds;
  if (elapsed <= DataManager::DelayFullBanner()) {
    engine::Log::Diagnostic("Not enough time");
    return false;
  }
  if (A()->interstitialAd && A()->interstitialAd->CanShowAd()) return true;
  return BInterstitialReady();
}

void AdsManager::ShowInterstitial(std::function<void()> callback) {
  // A refused request drops the callback without calling it, so the caller must not wait on it to
  // continue.
  if (!CheckInterstitial()) return;
  callbackShowInterstitial = std::move(callback);
  ShowAdmobInterstitialBefore();
}

// Skips pacing and readiness, yet still restarts the pacing clock, so the next paced request waits
// the full delay.
void AdsManager::ForceShowInterstitial(std::function<void()> callback) {
  callbackShowInterstitial = std::move(callback);
  ShowAdmobInterstitialBefore();
}

void AdsManager::ShowAdmobInterstitialBefore() {
  Admobs* a = A();
  // The adapter may keep this callable longer than the manager lives, so it holds a Ref and does
  // nothing once the manager is gone.
  auto completed = [self = engine::Ref<AdsManager>(this)] {
    if (AdsManager* m = self.Get()) m->OnInterstitialCompleted();
  };
  if (a->interstitialAd) {
    const bool canShow = a->interstitialAd->CanShowAd();
    HideBanner();
    if (canShow) {
      a->ShowInterstitialAd(completed);
      currentInterNet = GameAdConfig::ADMOB;
      lastTimeAds = engine::Time::time();
      return;
    }
  } else {
    HideBanner();
  }
  if (ZelvoAdvertisement* b = B()) b->ShowInterstitial(completed);
  currentInterNet = GameAdConfig::ZELVO;
  lastTimeAds = engine::Time::time();
}

void AdsManager::ShowZelvoInterstitialBefore() {
  // B is preferred here; when it is not ready, A gets the request without a CanShowAd check at
  // this level.
  const bool ready = BInterstitialReady();
  HideBanner();
  auto completed = [self = engine::Ref<AdsManager>(this)] {
    if (AdsManager* m = self.Get()) m->OnInterstitialCompleted();
  };
  if (ready) {
    B()->ShowInterstitial(completed);
    currentInterNet = GameAdConfig::ZELVO;
  } else {
    A()->ShowInterstitialAd(completed);
    currentInterNet = GameAdConfig::ADMOB;
  }
  lastTimeAds = engine::Time::time();
}

void AdsManager::OnInterstitialCompleted() {
  ShowBanner();
  // Calls a copy, so a callback that requests another interstitial can replace the member without
  // destroying the function being run.
  if (auto callback = callbackShowInterstitial) callback();
}

bool AdsManager::CheckVideoRewardReady() {
  if (A()->rewardedAd && A()->rewardedAd->CanShowAd()) return true;
  return BVideoReady();
}

void AdsManager::ShowRewardAd(std::function<void()> callback) {
  if (!CheckVideoRewardReady()) return;
  callbackShowVideoReward = std::move(callback);
  ShowRewardGoogleAdFirst([self = engine::Ref<AdsManager>(this)](VideoResult result) {
    if (AdsManager* m = self.Get()) m->CallbackVideoReward(result);
  });
}

// Hands the caller's callback straight to the network, bypassing CallbackVideoReward and its
// banner restore; the caller receives the VideoResult itself.
void AdsManager::ShowVideoReward(std::function<void(VideoResult)> callback) {
  ShowRewardGoogleAdFirst(std::move(callback));
}

void AdsManager::CallbackVideoReward(VideoResult result) {
  ShowBanner();
  // Any other result brings the banner back but grants nothing.
  if (result == VideoResult::Finished) {
    if (auto callback = callbackShowVideoReward) callback();
  }
}

void AdsManager::ShowRewardGoogleAdFirst(std::function<void(VideoResult)> callback) {
  Admobs* a = A();
  if (a->rewardedAd) {
    const bool canShow = a->rewardedAd->CanShowAd();
    HideBanner();
    if (canShow) {
      a->ShowRewardedAd(std::move(callback));
      currentVideoNet = GameAdConfig::ADMOB;
      return;
    }
  } else {
    HideBanner();
  }
  if (ZelvoAdvertisement* b = B()) b->ShowVideoRewarded(std::move(callback));
  currentVideoNet = GameAdConfig::ZELVO;
}

void AdsManager::ShowRewardZelvoAdFirst(std::function<void(VideoResult)> callback) {
  const bool ready = BVideoReady();
  HideBanner();
  if (ready) {
    B()->ShowVideoRewarded(std::move(callback));
    currentVideoNet = GameAdConfig::ZELVO;
  } else {
    A()->ShowRewardedAd(std::move(callback));
    currentVideoNet = GameAdConfig::ADMOB;
  }
}

void AdsManager::OnAppOpenAdGone() {
  if (engine::SceneManager::ActiveSceneName() != "Loading") ShowBanner();
}

void AdsManager::OnApplicationPause(bool paused) {
  if (paused) return;
  // Tested before PauseByAds so that the flag is used up by this return even when an ad caused the
  // pause.
  if (IsRate) {
    IsRate = false;
    return;
  }
  if (PauseByAds) return;
  if (engine::SceneManager::ActiveSceneName() == "Loading") return;
  A()->ShowAppOpenAd();
}
