/*
 * Connects the game to one ad network with an interstitial and a rewarded video. Init leads to a
 * first load of both; the load listener sets the ready flags and drives one reload helper per
 * placement, which asks again after failures. Showing an ad stores the caller's callback, reports
 * a full-screen ad to the current AdListener, and ends in a finish method that runs the callback
 * and withdraws the report after a frame wait. One instance, registered in the shell, survives
 * scene changes.
 */
#include "common/ads/ZelvoAdvertisement.h"

#include <utility>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "common/ads/AdListener.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/GameAdConfig.h"
#include "engine/Log.h"

using CompletionState = AdNetworkB::CompletionState;

namespace {
// SDK texts are outside input: logged as a short escaped excerpt.
std::string Short(const std::string& text) { return engine::Excerpt(text, 160); }

void ReportFullScreenAd(bool onScreen) {
  if (AdListener* listener = AdListener::Current()) listener->OnFullScreenAd(onScreen);
}

bool IsInter(const std::string& placement) { return placement == GameAdConfig::INTER_ZELVO; }
bool IsVideo(const std::string& placement) { return placement == GameAdConfig::VIDEO_ZELVO; }

// Asking again at once would spin against a failing network: wait, longer each time, and
// never give up.
constexpr AdReload::Rule kRetry{AdReload::Growth::Doubling, ZelvoAdvertisement::FIRST_RELOAD_DELAY,
                                ZelvoAdvertisement::MAX_RELOAD_DELAY};
}  // namespace

// Each helper gets the load method to run when its wait ends. They are members whose lambdas
// capture this, so the object must not be copied or moved.
ZelvoAdvertisement::ZelvoAdvertisement()
    : _interReload(*this, kRetry, [this] { LoadInterstitial(); }),
      _videoReload(*this, kRetry, [this] { LoadVideoRewarded(); }) {}

ZelvoAdvertisement* ZelvoAdvertisement::Instance() {
  return Services::Shell().Instance<ZelvoAdvertisement>();
}

void ZelvoAdvertisement::Awake() {
  ShellSession& shell = Services::Shell();
  ZelvoAdvertisement* instance = shell.Instance<ZelvoAdvertisement>();
  if (instance != nullptr && instance != this) {
    // The scene that carries the adapter was loaded again: the first one stays.
    SetEnabled(false);
    engine::Destroy(this);
    return;
  }
  // Registered only once no other instance holds the place, then moved out of the scene so that
  // the next scene load does not destroy it.
  shell.SetInstance(this);
  engine::DontDestroyOnLoad(gameObject());
}

void ZelvoAdvertisement::OnDestroy() {
  ShellSession* shell = Services::TryShell();
  // A duplicate that Awake discarded also ends here, so the registration is cleared only by the
  // instance that holds it. The shell itself may already be gone, hence TryShell.
  if (shell != nullptr && shell->Instance<ZelvoAdvertisement>() == this) {
    shell->SetInstance<ZelvoAdvertisement>(nullptr);
  }
}

void ZelvoAdvertisement::Init() {
  engine::Log::Diagnostic("Init Ads");
  AdNetworkB::InitListener listener;
  // The answer can arrive after this object was destroyed, so the lambda keeps an engine::Ref and
  // checks it instead of capturing this. The other listeners below do the same.
  listener.OnInitializationComplete = [self = engine::Ref<ZelvoAdvertisement>(this)] {
    if (ZelvoAdvertisement* z = self.Get()) z->OnInitializationComplete();
  };
  listener.OnInitializationFailed = [](int, const std::string&) {};
  AdPlatform::NetworkB().Initialize(GameAdConfig::ID_ZELVO, false, std::move(listener));
}

void ZelvoAdvertisement::OnInitializationComplete() {
  engine::Log::Diagnostic("Init Completed");
  LoadInterstitial();
  LoadVideoRewarded();
}

// Both placements share this listener; the placement name passed to each call decides which ad it
// concerns.
AdNetworkB::LoadListener ZelvoAdvertisement::LoadListenerFor() {
  AdNetworkB::LoadListener listener;
  listener.OnAdsAdLoaded = [self = engine::Ref<ZelvoAdvertisement>(this)](const std::string& p) {
    if (ZelvoAdvertisement* z = self.Get()) z->OnAdsAdLoaded(p);
  };
  listener.OnAdsFailedToLoad = [self = engine::Ref<ZelvoAdvertisement>(this)](
                                   const std::string& p, int, const std::string& message) {
    if (ZelvoAdvertisement* z = self.Get()) z->OnAdsFailedToLoad(p, message);
  };
  return listener;
}

void ZelvoAdvertisement::LoadInterstitial() {
  // Cleared before the request, because an ad loaded earlier no longer counts once a new load is
  // asked for. OnAdsAdLoaded sets it again, and a failed load leaves it false.
  isInterstitialReady = false;
  AdPlatform::NetworkB().Load(GameAdConfig::INTER_ZELVO, LoadListenerFor());
}

void ZelvoAdvertisement::LoadVideoRewarded() {
  isVideoRewardedReady = false;
  AdPlatform::NetworkB().Load(GameAdConfig::VIDEO_ZELVO, LoadListenerFor());
}

void ZelvoAdvertisement::OnAdsAdLoaded(const std::string& placement) {
  engine::Log::Diagnostic("Load Completed: " + Short(placement));
  if (IsInter(placement)) {
    isInterstitialReady = true;
  } else if (IsVideo(placement)) {
    isVideoRewardedReady = true;
  }
  // Success is reported to the helper of this placement alone, so the interstitial's retry wait
  // and the video's stay independent.
  if (AdReload* reload = ReloadOf(placement)) reload->Succeeded();
}

void ZelvoAdvertisement::OnAdsFailedToLoad(const std::string& placement,
                                           const std::string& message) {
  engine::Log::Diagnostic("id: " + Short(placement) + " - " + Short(message));
  // No load is started directly here: the helper calls the load method after its wait, and the
  // delay grows by doubling from FIRST_RELOAD_DELAY up to MAX_RELOAD_DELAY.
  if (AdReload* reload = ReloadOf(placement)) reload->Failed();
}

// Returns null for a placement that is neither of the two, so callers must test the result. The
// pointer refers to a member and is not owned by the caller.
AdReload* ZelvoAdvertisement::ReloadOf(const std::string& placement) {
  if (IsInter(placement)) return &_interReload;
  if (IsVideo(placement)) return &_videoReload;
  return nullptr;
}

// The wait the helper would use next; an unknown placement gives 0.
float ZelvoAdvertisement::ReloadDelay(const std::string& placement) const {
  if (IsInter(placement)) return _interReload.NextWait();
  if (IsVideo(placement)) return _videoReload.NextWait();
  return 0.0f;
}

AdNetworkB::ShowListener ZelvoAdvertisement::ShowListenerFor() {
  AdNetworkB::ShowListener listener;
  listener.OnShowFailure = [self = engine::Ref<ZelvoAdvertisement>(this)](const std::string& p, int,
                                                                          const std::string&) {
    if (ZelvoAdvertisement* z = self.Get()) z->OnShowFailure(p);
  };
  listener.OnShowStart = [](const std::string&) {};
  listener.OnShowClick = [](const std::string&) {};
  listener.OnShowComplete = [self = engine::Ref<ZelvoAdvertisement>(this)](const std::string& p,
                                                                           CompletionState s) {
    if (ZelvoAdvertisement* z = self.Get()) z->OnShowComplete(p, s);
  };
  return listener;
}

void ZelvoAdvertisement::ShowInterstitial(std::function<void()> callback) {
  // The callback is stored and the full-screen report made before Show, so both are in place
  // whatever the network does inside that call. A later call replaces the stored callback.
  // Readiness is not tested here: a show the network cannot serve comes back through
  // OnShowFailure, which still runs the callback.
  callbackInterstitial = std::move(callback);
  ReportFullScreenAd(true);
  AdPlatform::NetworkB().Show(GameAdConfig::INTER_ZELVO, ShowListenerFor());
}

void ZelvoAdvertisement::ShowVideoRewarded(std::function<void(VideoResult)> callback) {
  callbackVideoRewarded = std::move(callback);
  ReportFullScreenAd(true);
  AdPlatform::NetworkB().Show(GameAdConfig::VIDEO_ZELVO, ShowListenerFor());
}

void ZelvoAdvertisement::OnShowFailure(const std::string& placement) {
  if (IsInter(placement)) {
    CallbackFinishInterstitial();
  } else if (IsVideo(placement)) {
    // A failed show still has to go through the finish method; otherwise the caller would wait for
    // its result and the full-screen report would stay on.
    CallbackFinishVideoRewarded(VideoResult::Failed);
  }
}

void ZelvoAdvertisement::OnShowComplete(const std::string& placement, CompletionState state) {
  if (IsInter(placement)) {
    // The next load is requested before the callback runs, so the callback already sees
    // isInterstitialReady as false.
    if (state == CompletionState::Completed) LoadInterstitial();
    CallbackFinishInterstitial();
  } else if (IsVideo(placement)) {
    // Every outcome clears the pause one frame later, so that app-open ads come back.
    switch (state) {
      case CompletionState::Skipped:
        CallbackFinishVideoRewarded(VideoResult::Skipped);
        LoadVideoRewarded();
        break;
      case CompletionState::Completed:
        CallbackFinishVideoRewarded(VideoResult::Finished);
        LoadVideoRewarded();
        break;
      // An unknown outcome must not grant the reward, so it is passed on as Failed; only Completed
      // becomes Finished.
      case CompletionState::Unknown:
        CallbackFinishVideoRewarded(VideoResult::Failed);
        break;
    }
  }
}

void ZelvoAdvertisement::CallbackFinishInterstitial() {
  // Runs a local copy, so a callback that calls ShowInterstitial and replaces the member does not
  // destroy the function being executed. An empty callback is skipped, but the routine below
  // starts either way.
  if (auto callback = callbackInterstitial) callback();
  StartRoutine(IEPauseByAds());
}

void ZelvoAdvertisement::CallbackFinishVideoRewarded(VideoResult result) {
  // Copied for the same reason as in the interstitial case: the callback may start another video.
  if (auto callback = callbackVideoRewarded) callback(result);
  StartRoutine(IEPauseByAds());
}

engine::Routine ZelvoAdvertisement::IEPauseByAds() {
  // The callback has already run when this wait begins, so it and the rest of the frame still
  // count as being under a full-screen ad; false is reported only afterwards.
  co_await engine::WaitForEndOfFrame();
  ReportFullScreenAd(false);
}
