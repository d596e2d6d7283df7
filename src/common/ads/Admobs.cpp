#include "common/ads/Admobs.h"

#include <string>
#include <utility>

#include "common/Analytics.h"
#include "common/ads/AdListener.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/GameAdConfig.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using Format = AdNetworkA::Format;

namespace {
constexpr const char* kLoadingScene = "Loading";

// SDK texts are outside input: logged as a short escaped excerpt.
std::string Short(const std::string& text) { return engine::Excerpt(text, 160); }

void SetPauseByAds(bool paused) {
  if (AdListener* listener = AdListener::Current()) listener->OnFullScreenAd(paused);
}
bool InLoadingScene() { return engine::SceneManager::ActiveSceneName() == kLoadingScene; }
}  // namespace

template <class... Args>
std::function<void(Args...)> Admobs::Weak(void (Admobs::*method)(Args...)) {
  return [self = engine::Ref<Admobs>(this), method](Args... args) {
    if (Admobs* a = self.Get()) (a->*method)(std::forward<Args>(args)...);
  };
}

// ---------------------------------------------------------------------------------------
// Start

void Admobs::Setup() {
  AdNetworkA& sdk = AdPlatform::NetworkA();
  sdk.SetIosAppPauseOnBackground(true);
  sdk.SetRaiseAdEventsOnMainThread(true);
  sdk.SetRequestConfiguration({"SIMULATOR", ""});
  sdk.Initialize(Weak(&Admobs::HandleInitCompleteAction));
}

void Admobs::HandleInitCompleteAction() {
  AdNetworkA::RunOnMainThread([self = engine::Ref<Admobs>(this)] {
    Admobs* a = self.Get();
    if (a == nullptr) return;
    a->RequestAndLoadInterstitialAd();
    a->RequestAndLoadRewardedAd();
    a->RequestAndLoadAppOpenAd();
  });
}

// ---------------------------------------------------------------------------------------
// Banner

void Admobs::ShowBannerAd() {
  if (bannerView) {
    bannerView->Show();
  } else {
    RequestBannerAd();
  }
}

void Admobs::RequestBannerAd() {
  if (bannerView) bannerView->Destroy();
  bannerView = AdPlatform::NetworkA().CreateBannerView(GameAdConfig::BANNER_ADMOB);
  bannerView->OnBannerAdLoaded = Weak(&Admobs::OnBannerLoaded);
  bannerView->OnBannerAdLoadFailed = [self = engine::Ref<Admobs>(this)](const std::string&) {
    if (Admobs* a = self.Get()) a->OnBannerFailedToLoad();  // the error is not logged
  };
  bannerView->LoadAd(CreateAdRequest());
}

void Admobs::OnBannerLoaded() { numReqBanner = 0; }

void Admobs::OnBannerFailedToLoad() {
  if (numReqBanner < GameAdConfig::MAX_REQUEST_BANNER) {
    ++numReqBanner;
    StartRoutine(IEReloadBannerAd(numReqBanner * GameAdConfig::TIME_RELOAD_BANNER));
  } else {
    engine::Log::Diagnostic("max_request_banner");
    Analytics::LogEvent("max_request_banner");
  }
}

engine::Routine Admobs::IEReloadBannerAd(int wait) {
  co_await engine::WaitForSecondsRealtime(static_cast<float>(wait));
  engine::Log::Diagnostic("Reload Banner");
  RequestBannerAd();
}

void Admobs::HideBannerAd() {
  if (bannerView) bannerView->Hide();
}

void Admobs::DestroyBannerAd() {
  if (bannerView) bannerView->Destroy();
}

// ---------------------------------------------------------------------------------------
// Interstitial

void Admobs::RequestAndLoadInterstitialAd() {
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd = nullptr;
  }
  AdPlatform::NetworkA().Load(
      Format::Interstitial, GameAdConfig::INTER_ADMOB, CreateAdRequest(),
      [self = engine::Ref<Admobs>(this)](Ad ad, std::optional<std::string> error) {
        if (Admobs* a = self.Get()) a->OnAdLoadCallback(std::move(ad), error);
      });
}

void Admobs::OnAdLoadCallback(Ad ad, const std::optional<std::string>& error) {
  if (error) {
    engine::Log::Diagnostic("Interstitial ad failed to load an ad with error : " + Short(*error));
    OnInterAdFailedToLoad();
    return;
  }
  if (!ad) {
    engine::Log::Diagnostic(
        "Unexpected error: Interstitial load event fired with null ad and null error.");
    OnInterAdFailedToLoad();
    return;
  }
  interstitialAd = std::move(ad);
  numReqInter = 0;
  interstitialAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnInterAdClosed);
  // Without this an interstitial that cannot be presented would leave the game paused for
  // ads and its completion never run.
  interstitialAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnInterAdFailedToPresent);
}

void Admobs::OnInterAdFailedToLoad() {
  if (numReqInter < GameAdConfig::MAX_REQUEST_INTER) {
    ++numReqInter;
    StartRoutine(IEReloadInterAd(numReqInter * GameAdConfig::TIME_RELOAD_INTER));
  } else {
    engine::Log::Diagnostic("max_request_inter");
    Analytics::LogEvent("max_request_inter");
  }
  SetPauseByAds(false);
}

engine::Routine Admobs::IEReloadInterAd(int wait) {
  co_await engine::WaitForSecondsRealtime(static_cast<float>(wait));
  engine::Log::Diagnostic("Reload Inter");
  RequestAndLoadInterstitialAd();
}

void Admobs::ShowInterstitialAd(std::function<void()> callback) {
  callbackInterAdClosed = std::move(callback);
  if (interstitialAd && interstitialAd->CanShowAd()) {
    SetPauseByAds(true);
    interstitialAd->Show();
  }
}

void Admobs::OnInterAdClosed() {
  if (auto callback = callbackInterAdClosed) callback();
  StartRoutine(IECloseInter());
}

void Admobs::OnInterAdFailedToPresent(const std::string& message) {
  engine::Log::Diagnostic("Interstitial ad failed to present, error: " + Short(message));
  OnInterAdClosed();
}

engine::Routine Admobs::IECloseInter() {
  co_await engine::WaitForEndOfFrame();
  SetPauseByAds(false);
  RequestAndLoadInterstitialAd();
}

void Admobs::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

bool Admobs::IsInterstitialAdLoaded() const {
  return interstitialAd && interstitialAd->CanShowAd();
}

// ---------------------------------------------------------------------------------------
// Rewarded

void Admobs::RequestAndLoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd = nullptr;
  }
  AdPlatform::NetworkA().Load(
      Format::Rewarded, GameAdConfig::VIDEO_ADMOB, CreateAdRequest(),
      [self = engine::Ref<Admobs>(this)](Ad ad, std::optional<std::string> error) {
        if (Admobs* a = self.Get()) a->OnRewardAdLoaded(std::move(ad), error);
      });
}

void Admobs::OnRewardAdLoaded(Ad ad, const std::optional<std::string>& error) {
  if (error) {
    engine::Log::Diagnostic("Rewarded ad failed to load an ad with error : " + Short(*error));
    OnRewardedAdFailedToLoad();
    return;
  }
  if (!ad) {
    engine::Log::Diagnostic(
        "Unexpected error: Rewarded load event fired with null ad and null error.");
    OnRewardedAdFailedToLoad();
    return;
  }
  rewardedAd = std::move(ad);
  numReqVideo = 0;
  rewardedAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnRewardedAdFailedToShow);
  rewardedAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnRewardedAdClosed);
  // The network's revenue report: logged only. The result is reported once, at the close.
  rewardedAd->OnAdPaid = [](const AdNetworkA::AdValue&) { engine::Log::Diagnostic("Earn Reward"); };
}

void Admobs::OnRewardedAdFailedToLoad() {
  if (numReqVideo < GameAdConfig::MAX_REQUEST_VIDEO) {
    ++numReqVideo;
    StartRoutine(IERequestRewardedAd(numReqVideo * GameAdConfig::TIME_RELOAD_VIDEO));
  } else {
    engine::Log::Diagnostic("max_request_video");
    Analytics::LogEvent("max_request_video");
  }
  SetPauseByAds(false);
}

engine::Routine Admobs::IERequestRewardedAd(int wait) {
  co_await engine::WaitForSecondsRealtime(static_cast<float>(wait));
  engine::Log::Diagnostic("Reload Video");
  RequestAndLoadRewardedAd();
}

void Admobs::ShowRewardedAd(std::function<void(VideoResult)> callback) {
  engine::Log::Diagnostic("Showing Reward ad");
  if (!rewardedAd || !rewardedAd->CanShowAd()) return;
  callbackRewardedAdClosed = std::move(callback);
  hasReceivedRewardedAd = false;
  SetPauseByAds(true);
  rewardedAd->Show(Weak(&Admobs::OnRewardAdShow));
}

void Admobs::OnRewardAdShow() {
  hasReceivedRewardedAd = true;
  engine::Log::Diagnostic("Has Received rewarded");
}

void Admobs::OnRewardedAdClosed() {
  engine::Log::Diagnostic("Reward Closed");
  StartRoutine(IEWaitRewardedAdClosed());
}

engine::Routine Admobs::IEWaitRewardedAdClosed() {
  co_await engine::WaitForEndOfFrame();
  engine::Log::Diagnostic("Wait For End Of Frame");
  const VideoResult result = hasReceivedRewardedAd ? VideoResult::Finished : VideoResult::Skipped;
  if (auto callback = callbackRewardedAdClosed) callback(result);
  SetPauseByAds(false);
  // Nothing else asks for the next rewarded ad after a close.
  RequestAndLoadRewardedAd();
}

void Admobs::OnRewardedAdFailedToShow(const std::string& /*message*/) {
  RequestAndLoadRewardedAd();
  if (auto callback = callbackRewardedAdClosed) callback(VideoResult::Failed);
  SetPauseByAds(false);
  hasReceivedRewardedAd = false;
}

bool Admobs::IsRewardedAdLoaded() const { return rewardedAd && rewardedAd->CanShowAd(); }

// ---------------------------------------------------------------------------------------
// App-open

void Admobs::RequestAndLoadAppOpenAd() {
  const AdNetworkA::AdRequest request = CreateAdRequest();
  AdNetworkA& sdk = AdPlatform::NetworkA();
  sdk.Load(Format::AppOpen, GameAdConfig::OPEN_AD_ADMOB, request,
           [self = engine::Ref<Admobs>(this)](Ad ad, std::optional<std::string> error) {
             if (Admobs* a = self.Get()) a->OnAppOpenLoaded(std::move(ad), error);
           });
  sdk.Load(Format::AppOpen, GameAdConfig::OPEN_AD_ADMOB, request,
           [self = engine::Ref<Admobs>(this)](Ad ad, std::optional<std::string> error) {
             if (Admobs* a = self.Get()) a->OnAppOpenLoadedAgain(std::move(ad), error);
           });
}

void Admobs::OnAppOpenLoaded(Ad ad, const std::optional<std::string>& error) {
  if (error) {
    engine::Log::Diagnostic("App open ad failed to load an ad with error : " + Short(*error));
    return;
  }
  if (!ad) {
    engine::Log::Diagnostic(
        "Unexpected error: App open ad load event fired with  null ad and null error.");
    return;
  }
  appOpenAd = std::move(ad);
}

void Admobs::OnAppOpenLoadedAgain(Ad ad, const std::optional<std::string>& error) {
  if (error) {
    AdNetworkA::RunOnMainThread([text = Short(*error)] {
      engine::Log::Diagnostic("AppOpenAd load failed, error: " + text);
    });
    return;
  }
  AdNetworkA::RunOnMainThread(
      [] { engine::Log::Diagnostic("AppOpenAd loaded. Please background the app and return."); });
  appOpenAd = std::move(ad);
  if (!isFirstTimeOpen) {
    isFirstTimeOpen = true;
    if (InLoadingScene()) ShowAppOpenAd();
  }
}

void Admobs::ShowAppOpenAd() {
  if (isShowingAppOpenAd) return;
  if (!appOpenAd) {
    engine::Log::Diagnostic("AppOpenAd not loaded.");
    return;
  }
  if (AdListener* listener = AdListener::Current()) listener->OnAppOpenAdShowing();
  appOpenAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnAdDidDismissFullScreenContent);
  appOpenAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnAdFailedToPresentFullScreenContent);
  appOpenAd->OnAdFullScreenContentOpened = [self = engine::Ref<Admobs>(this)] {
    if (Admobs* a = self.Get()) a->isShowingAppOpenAd = true;
    AdNetworkA::RunOnMainThread([] { engine::Log::Info("AppOpenAd presented."); });
  };
  appOpenAd->OnAdImpressionRecorded = [] {
    AdNetworkA::RunOnMainThread([] { engine::Log::Info("AppOpenAd recorded an impression."); });
  };
  appOpenAd->OnAdPaid = [](const AdNetworkA::AdValue& value) {
    AdNetworkA::RunOnMainThread(
        [text = "AppOpenAd received a paid event. (currency: " + Short(value.currencyCode) +
                ", value: " + value.ToString()] { engine::Log::Diagnostic(text); });
  };
  appOpenAd->Show();
}

void Admobs::OnAdDidDismissFullScreenContent() {
  isShowingAppOpenAd = false;
  AdNetworkA::RunOnMainThread([self = engine::Ref<Admobs>(this)] {
    Admobs* a = self.Get();
    if (a == nullptr) return;
    engine::Log::Info("AppOpenAd dismissed.");
    if (a->appOpenAd) a->appOpenAd->Destroy();
    a->appOpenAd = nullptr;
    if (AdListener* listener = AdListener::Current()) listener->OnAppOpenAdGone();
    a->RequestAndLoadAppOpenAd();
  });
}

void Admobs::OnAdFailedToPresentFullScreenContent(const std::string& message) {
  isShowingAppOpenAd = false;
  AdNetworkA::RunOnMainThread([self = engine::Ref<Admobs>(this), text = Short(message)] {
    Admobs* a = self.Get();
    if (a == nullptr) return;
    engine::Log::Diagnostic("AppOpenAd present failed, error: " + text);
    if (a->appOpenAd) a->appOpenAd->Destroy();
    a->appOpenAd = nullptr;
    if (AdListener* listener = AdListener::Current()) listener->OnAppOpenAdGone();
    if (a->numReqAppOpen < 5) {
      ++a->numReqAppOpen;
      a->StartRoutine(a->IEReloadAppOpen());
    } else {
      engine::Log::Diagnostic("max_request_app_open");
      Analytics::LogEvent("max_request_app_open");
    }
  });
}

engine::Routine Admobs::IEReloadAppOpen() {
  co_await engine::WaitForSecondsRealtime(30.0f);
  RequestAndLoadAppOpenAd();
}
