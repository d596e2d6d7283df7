/*
 * Drives the banner, interstitial, rewarded and app-open formats of ad network A. Setup
 * initialises the SDK, and its completion requests the three full-screen formats; the banner is
 * first requested when it is to be shown. SDK events come back through Weak into member functions,
 * which update the format's slot, report to the caller and ask for the next ad. Failed banner,
 * interstitial and rewarded loads go through the slot's AdReload, whereas app-open uses it only
 * when an ad could not be presented. The AdListener is told when ads take or leave the screen, so
 * that state must be ended on failure paths too.
 */
#include "common/ads/Admobs.h"

#include <string>
#include <utility>

#include "common/ads/AdListener.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/GameAdConfig.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using Format = AdNetworkA::Format;
using Growth = AdReload::Growth;

namespace {
constexpr const char* kLoadingScene = "Loading";

// The retry rules: the k-th reload of banners, interstitials and rewarded videos waits
// k × 15 seconds, five times; a present failure of an app-open ad is reloaded 30 seconds
// later, five times in the whole process (its count is never reset).
constexpr AdReload::Rule kBannerRetry{Growth::Linear,
                                      static_cast<float>(GameAdConfig::TIME_RELOAD_BANNER),
                                      0.0f,
                                      GameAdConfig::MAX_REQUEST_BANNER,
                                      "Reload Banner",
                                      "max_request_banner"};
constexpr AdReload::Rule kInterRetry{
    Growth::Linear, static_cast<float>(GameAdConfig::TIME_RELOAD_INTER),
    0.0f,           GameAdConfig::MAX_REQUEST_INTER,
    "Reload Inter", "max_request_inter"};
constexpr AdReload::Rule kVideoRetry{
    Growth::Linear, static_cast<float>(GameAdConfig::TIME_RELOAD_VIDEO),
    0.0f,           GameAdConfig::MAX_REQUEST_VIDEO,
    "Reload Video", "max_request_video"};
// Fixed growth does not read the 0.0f maximum, and the null reload line means that these reloads
// are not announced in the diagnostics.
constexpr AdReload::Rule kAppOpenRetry{Growth::Fixed,         30.0f, 0.0f, 5, nullptr,
                                       "max_request_app_open"};

using Texts = AdSlot<AdNetworkA::FullScreenAd>::LoadTexts;
constexpr Texts kInterTexts{
    "Interstitial ad failed to load an ad with error : ",
    "Unexpected error: Interstitial load event fired with null ad and null error."};
constexpr Texts kVideoTexts{
    "Rewarded ad failed to load an ad with error : ",
    "Unexpected error: Rewarded load event fired with null ad and null error."};
constexpr Texts kAppOpenTexts{
    "App open ad failed to load an ad with error : ",
    "Unexpected error: App open ad load event fired with  null ad and null error."};

// SDK texts are outside input: logged as a short escaped excerpt.
std::string Short(const std::string& text) { return engine::Excerpt(text, 160); }

// Does nothing when no listener is registered, so callers need not check for one.
void SetPauseByAds(bool paused) {
  if (AdListener* listener = AdListener::Current()) listener->OnFullScreenAd(paused);
}
void AppOpenAdGone() {
  if (AdListener* listener = AdListener::Current()) listener->OnAppOpenAdGone();
}
bool InLoadingScene() { return engine::SceneManager::ActiveSceneName() == kLoadingScene; }
}  // namespace

// Each slot is given a routine of this class instead of a plain load function. On a failure
// AdReload calls the lambda with the wait and runs the returned routine on this behaviour.
Admobs::Admobs()
    : _banner(*this, kBannerRetry, [this](float wait) { return IEReloadBannerAd(wait); }),
      _interstitial(*this, kInterRetry, [this](float wait) { return IEReloadInterAd(wait); }),
      _rewarded(*this, kVideoRetry, [this](float wait) { return IERequestRewardedAd(wait); }),
      _appOpen(*this, kAppOpenRetry, [this](float wait) { return IEReloadAppOpen(wait); }) {}

// Each format's reload routine: its slot's wait, then the format's request.
engine::Routine Admobs::IEReloadBannerAd(float wait) {
  // Not a coroutine itself: it returns the shared IEReload routine, bound to this format's
  // request.
  return _banner.reload.IEReload(wait, [this] { RequestBannerAd(); });
}
engine::Routine Admobs::IEReloadInterAd(float wait) {
  return _interstitial.reload.IEReload(wait, [this] { RequestAndLoadInterstitialAd(); });
}
engine::Routine Admobs::IERequestRewardedAd(float wait) {
  return _rewarded.reload.IEReload(wait, [this] { RequestAndLoadRewardedAd(); });
}
engine::Routine Admobs::IEReloadAppOpen(float wait) {
  return _appOpen.reload.IEReload(wait, [this] { RequestAndLoadAppOpenAd(); });
}

// Wraps a member function for the SDK, which may call after this object is gone. The Ref is
// resolved at the time of the call, so a late event is dropped instead of reaching a destroyed
// object.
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
  // The object is looked up again inside the task, since it may be destroyed between queueing and
  // running.
  AdNetworkA::RunOnMainThread([self = engine::Ref<Admobs>(this)] {
    Admobs* a = self.Get();
    if (a == nullptr) return;
    a->RequestAndLoadInterstitialAd();
    a->RequestAndLoadRewardedAd();
    a->RequestAndLoadAppOpenAd();
  });
}

void Admobs::LoadFullScreen(AdSlot<AdNetworkA::FullScreenAd>& slot, Format format,
                            const char* adUnit,
                            void (Admobs::*completion)(Ad, const std::optional<std::string>&)) {
  // The held ad is destroyed before the new one is requested, so the slot is not Ready until the
  // completion delivers an ad.
  slot.Drop();
  AdPlatform::NetworkA().Load(format, adUnit, CreateAdRequest(), Weak(completion));
}

bool Admobs::TakeFullScreen(AdSlot<AdNetworkA::FullScreenAd>& slot, Ad ad,
                            const std::optional<std::string>& error,
                            const AdSlot<AdNetworkA::FullScreenAd>::LoadTexts& texts) {
  // On failure Loaded has already scheduled the reload or given up, so callers only need to
  // return.
  if (slot.Loaded(std::move(ad), error, texts)) return true;
  // A failed load of these formats also ends the pause for ads.
  SetPauseByAds(false);
  return false;
}

// ---------------------------------------------------------------------------------------
// Banner

void Admobs::ShowBannerAd() {
  // Shows the existing view again without a new load; only a missing view leads to a request.
  if (bannerView) {
    bannerView->Show();
  } else {
    RequestBannerAd();
  }
}

void Admobs::RequestBannerAd() {
  // Destroys the previous view first, so that a reload does not leave two banners alive.
  _banner.Drop();
  bannerView = AdPlatform::NetworkA().CreateBannerView(GameAdConfig::BANNER_ADMOB);
  bannerView->OnBannerAdLoaded = Weak(&Admobs::OnBannerLoaded);
  bannerView->OnBannerAdLoadFailed = Weak(&Admobs::OnBannerFailedToLoad);
  bannerView->LoadAd(CreateAdRequest());
}

// Resets the count, so a later failure starts again from the shortest wait.
void Admobs::OnBannerLoaded() { _banner.reload.Succeeded(); }

// The error is not logged.
void Admobs::OnBannerFailedToLoad(const std::string& /*error*/) { _banner.reload.Failed(); }

void Admobs::HideBannerAd() {
  if (bannerView) bannerView->Hide();
}

void Admobs::DestroyBannerAd() {
  if (bannerView) bannerView->Destroy();
}

// ---------------------------------------------------------------------------------------
// Interstitial

void Admobs::RequestAndLoadInterstitialAd() {
  LoadFullScreen(_interstitial, Format::Interstitial, GameAdConfig::INTER_ADMOB,
                 &Admobs::OnAdLoadCallback);
}

void Admobs::OnAdLoadCallback(Ad ad, const std::optional<std::string>& error) {
  // The handlers below are set on each newly loaded ad, because they belong to the ad object and
  // not to the format.
  if (!TakeFullScreen(_interstitial, std::move(ad), error, kInterTexts)) return;
  interstitialAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnInterAdClosed);
  // Without this an interstitial that cannot be presented would leave the game paused for
  // ads and its completion never run.
  interstitialAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnInterAdFailedToPresent);
}

// The callback runs from OnInterAdClosed, both after a normal close and after a failed
// presentation. When no ad is ready, nothing is shown and the callback is not run by this call.
void Admobs::ShowInterstitialAd(std::function<void()> callback) {
  callbackInterAdClosed = std::move(callback);
  if (!_interstitial.Ready()) return;
  // Set before Show; IECloseInter ends it once the ad has closed or failed to present.
  SetPauseByAds(true);
  interstitialAd->Show();
}

void Admobs::OnInterAdClosed() {
  // Calls a copy, so a callback that shows another interstitial can replace the member without
  // destroying the function that is running.
  if (auto callback = callbackInterAdClosed) callback();
  StartRoutine(IECloseInter());
}

void Admobs::OnInterAdFailedToPresent(const std::string& message) {
  engine::Log::Diagnostic("Interstitial ad failed to present, error: " + Short(message));
  // Takes the same path as a close, so the caller continues, the pause ends and a new ad is
  // requested.
  OnInterAdClosed();
}

engine::Routine Admobs::IECloseInter() {
  // The request below destroys the closed ad. Waiting for the end of the frame keeps that out of
  // the ad's own close event, which started this routine.
  co_await engine::WaitForEndOfFrame();
  SetPauseByAds(false);
  RequestAndLoadInterstitialAd();
}

void Admobs::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

// ---------------------------------------------------------------------------------------
// Rewarded

void Admobs::RequestAndLoadRewardedAd() {
  LoadFullScreen(_rewarded, Format::Rewarded, GameAdConfig::VIDEO_ADMOB, &Admobs::OnRewardAdLoaded);
}

void Admobs::OnRewardAdLoaded(Ad ad, const std::optional<std::string>& error) {
  if (!TakeFullScreen(_rewarded, std::move(ad), error, kVideoTexts)) return;
  rewardedAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnRewardedAdFailedToShow);
  rewardedAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnRewardedAdClosed);
  // The network's revenue report: logged only. The result is reported once, at the close.
  rewardedAd->OnAdPaid = [](const AdNetworkA::AdValue&) { engine::Log::Diagnostic("Earn Reward"); };
}

void Admobs::ShowRewardedAd(std::function<void(VideoResult)> callback) {
  engine::Log::Diagnostic("Showing Reward ad");
  // Returns before the callback is stored, so a call without a ready ad reports no result and
  // leaves the earlier callback in place.
  if (!_rewarded.Ready()) return;
  callbackRewardedAdClosed = std::move(callback);
  // Cleared for each showing, so a reward from an earlier video cannot make this one count as
  // watched.
  hasReceivedRewardedAd = false;
  SetPauseByAds(true);
  rewardedAd->Show(Weak(&Admobs::OnRewardAdShow));
}

// Only records that the reward was earned; the caller hears of it when the ad closes.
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
  // Read after the wait, so a reward event that follows the close within the same frame still
  // gives Finished. Without a reward the result is Skipped.
  const VideoResult result = hasReceivedRewardedAd ? VideoResult::Finished : VideoResult::Skipped;
  // The result is delivered while the pause for ads is still on; the pause ends only after the
  // callback returns.
  if (auto callback = callbackRewardedAdClosed) callback(result);
  SetPauseByAds(false);
  // Nothing else asks for the next rewarded ad after a close.
  RequestAndLoadRewardedAd();
}

// Nothing was shown, so the result is Failed rather than Skipped. The next ad is requested at
// once, without the retry wait, which applies to failed loads.
void Admobs::OnRewardedAdFailedToShow(const std::string& /*message*/) {
  RequestAndLoadRewardedAd();
  if (auto callback = callbackRewardedAdClosed) callback(VideoResult::Failed);
  SetPauseByAds(false);
  hasReceivedRewardedAd = false;
}

// ---------------------------------------------------------------------------------------
// App-open

// Two loads with one request, each with its own completion; a failed load is not retried.
void Admobs::RequestAndLoadAppOpenAd() {
  const AdNetworkA::AdRequest request = CreateAdRequest();
  AdNetworkA& sdk = AdPlatform::NetworkA();
  sdk.Load(Format::AppOpen, GameAdConfig::OPEN_AD_ADMOB, request, Weak(&Admobs::OnAppOpenLoaded));
  sdk.Load(Format::AppOpen, GameAdConfig::OPEN_AD_ADMOB, request,
           Weak(&Admobs::OnAppOpenLoadedAgain));
}

void Admobs::OnAppOpenLoaded(Ad ad, const std::optional<std::string>& error) {
  // Uses Take and not Loaded, so a failure here is logged but schedules no reload, and a success
  // does not reset the app-open count.
  _appOpen.Take(std::move(ad), error, kAppOpenTexts);
}

void Admobs::OnAppOpenLoadedAgain(Ad ad, const std::optional<std::string>& error) {
  if (error) {
    // The excerpt is made now and moved into the task, because the error belongs to this call and
    // the task runs later.
    AdNetworkA::RunOnMainThread([text = Short(*error)] {
      engine::Log::Diagnostic("AppOpenAd load failed, error: " + text);
    });
    return;
  }
  AdNetworkA::RunOnMainThread(
      [] { engine::Log::Diagnostic("AppOpenAd loaded. Please background the app and return."); });
  appOpenAd = std::move(ad);
  // Only the first ad delivered here can show itself, and only if the loading scene is still
  // active. If that scene has already been left, the chance is used up, and later ads wait for a
  // call to ShowAppOpenAd.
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
  // Announced before Show. AppOpenAdGone is the counterpart, sent after a dismissal as well as
  // after a failed presentation.
  if (AdListener* listener = AdListener::Current()) listener->OnAppOpenAdShowing();
  appOpenAd->OnAdFullScreenContentClosed = Weak(&Admobs::OnAdDidDismissFullScreenContent);
  appOpenAd->OnAdFullScreenContentFailed = Weak(&Admobs::OnAdFailedToPresentFullScreenContent);
  appOpenAd->OnAdFullScreenContentOpened = [self = engine::Ref<Admobs>(this)] {
    // Set when the SDK reports the ad as opened and cleared on dismissal or failure; while it is
    // set, ShowAppOpenAd returns at once.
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
    // RequestAndLoadAppOpenAd does not drop the held ad as LoadFullScreen does, so it has to be
    // dropped here before the request. Doing this in a queued task keeps the ad from being
    // destroyed inside its own event.
    a->_appOpen.Drop();
    AppOpenAdGone();
    a->RequestAndLoadAppOpenAd();
  });
}

void Admobs::OnAdFailedToPresentFullScreenContent(const std::string& message) {
  isShowingAppOpenAd = false;
  AdNetworkA::RunOnMainThread([self = engine::Ref<Admobs>(this), text = Short(message)] {
    Admobs* a = self.Get();
    if (a == nullptr) return;
    engine::Log::Diagnostic("AppOpenAd present failed, error: " + text);
    a->_appOpen.Drop();
    AppOpenAdGone();
    // Unlike a dismissal, a failure waits 30 seconds before loading again. As nothing resets this
    // count, the sixth failure in this object's life gives up and sends "max_request_app_open".
    a->_appOpen.reload.Failed();
  });
}
