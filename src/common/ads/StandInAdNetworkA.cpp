/*
 * Simulates an ad network that holds each request until a driver completes it. Initialize, Load
 * and a banner's LoadAd store what was asked and then call a hook; CompleteInit and CompleteLoad
 * take the stored entry out and post its answer to the engine's queue. A loaded ad is handed over
 * as a shared object, and its Show puts it in _onScreen, from where Fire posts events until Closed
 * or Failed clears that slot. Ads and banners refer back to the network weakly, so the network
 * must itself be owned by a shared_ptr.
 */
#include "common/ads/StandInAdNetworkA.h"

#include <utility>

#include "engine/Engine.h"

// A loaded ad. Shown once; its events come from the network object that made it.
class StandInAdNetworkA::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(std::weak_ptr<StandInAdNetworkA> network, Format f) : _network(std::move(network)), _f(f) {}
  Format format() const override { return _f; }
  bool CanShowAd() const override { return !_shown && !_destroyed && _canShow; }
  void Show(std::function<void()> onEarnedReward) override {
    auto network = _network.lock();
    if (network == nullptr) return;
    if (!CanShowAd()) {
      auto self = shared_from_this();
      // The refusal is posted rather than called here, so the caller is not re-entered from inside
      // its own Show; the captured self keeps the ad alive until the post runs.
      engine::Engine::Post([self] {
        if (self->OnAdFullScreenContentFailed) {
          self->OnAdFullScreenContentFailed("The ad was already shown or cannot be shown now.");
        }
      });
      return;
    }
    // All state is set before onShow, because the hook may call Fire at once and Fire needs
    // _onScreen. The shared pointer stored there also keeps the ad alive if its holder lets go.
    _shown = true;
    _onEarnedReward = std::move(onEarnedReward);
    network->_onScreen = shared_from_this();
    if (network->onShow) network->onShow(_f);
  }
  void Destroy() override { _destroyed = true; }

  bool _canShow = true;
  std::function<void()> _onEarnedReward;

 private:
  std::weak_ptr<StandInAdNetworkA> _network;
  Format _f;
  bool _shown = false;
  bool _destroyed = false;
};

class StandInAdNetworkA::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
 public:
  enum class Stage { Created, Loading, Loaded, Failed };
  explicit Banner(std::weak_ptr<StandInAdNetworkA> network) : _network(std::move(network)) {}
  void LoadAd(const AdRequest& /*request*/) override {
    auto network = _network.lock();
    if (network == nullptr || _destroyed) return;
    _stage = Stage::Loading;
    // The queue holds a weak reference, so a pending load does not keep a dropped banner alive.
    // Each LoadAd adds its own entry, even for the same view.
    network->_pendingBanners.push_back(shared_from_this());
    if (network->onLoadRequested) network->onLoadRequested(Format::Banner);
  }
  void Show() override { _hidden = false; }
  void Hide() override { _hidden = true; }
  void Destroy() override { _destroyed = true; }

  Stage _stage = Stage::Created;
  bool _hidden = false;
  bool _destroyed = false;

 private:
  std::weak_ptr<StandInAdNetworkA> _network;
};

void StandInAdNetworkA::Initialize(std::function<void()> onComplete) {
  _initRequested = true;
  // An empty onComplete becomes a no-op, since InitPending and CompleteInit read an empty function
  // as nothing pending.
  _initCompletion = onComplete ? std::move(onComplete) : [] {};
  if (onInitRequested) onInitRequested();
}

std::shared_ptr<AdNetworkA::BannerView> StandInAdNetworkA::CreateBannerView(
    const std::string& adUnit) {
  _lastAdUnit[Index(Format::Banner)] = adUnit;
  auto banner = std::make_shared<Banner>(weak_from_this());
  _lastBanner = banner;
  return banner;
}

void StandInAdNetworkA::Load(Format format, const std::string& adUnit, const AdRequest& /*request*/,
                             LoadCompletion completion) {
  if (format == Format::Banner) return;  // banners load through their view
  _lastAdUnit[Index(format)] = adUnit;
  _pending[Index(format)].push_back(std::move(completion));
  if (onLoadRequested) onLoadRequested(format);
}

bool StandInAdNetworkA::CompleteInit() {
  if (!_initCompletion) return false;
  // The exchange empties the slot, so a second call returns false until Initialize runs again.
  engine::Engine::Post(std::exchange(_initCompletion, nullptr));
  return true;
}

bool StandInAdNetworkA::CompleteLoad(Format format, bool loaded, const std::string& error) {
  if (format == Format::Banner) {
    // Pops until a live banner turns up: with a dropped, a destroyed and a live view queued, one
    // call discards the first two, completes the third and returns true.
    while (!_pendingBanners.empty()) {
      std::shared_ptr<Banner> banner = _pendingBanners.front().lock();
      _pendingBanners.pop_front();
      if (banner == nullptr || banner->_destroyed) continue;  // gone before its load ended
      banner->_stage = loaded ? Banner::Stage::Loaded : Banner::Stage::Failed;
      engine::Engine::Post([banner, loaded, error] {
        if (loaded && banner->OnBannerAdLoaded) banner->OnBannerAdLoaded();
        if (!loaded && banner->OnBannerAdLoadFailed) banner->OnBannerAdLoadFailed(error);
      });
      return true;
    }
    return false;
  }
  auto& queue = _pending[Index(format)];
  if (queue.empty()) return false;
  LoadCompletion completion = std::move(queue.front());
  queue.pop_front();
  std::shared_ptr<Ad> ad;
  if (loaded) {
    ad = std::make_shared<Ad>(weak_from_this(), format);
    // Held weakly: the post below owns the ad until the completion has run, and after that its
    // life depends on the receiver.
    _lastLoaded[Index(format)] = ad;
  }
  engine::Engine::Post([completion = std::move(completion), ad, loaded, error] {
    if (!completion) return;
    if (loaded) {
      completion(ad, std::nullopt);
    } else {
      completion(nullptr, error);
    }
  });
  return true;
}

bool StandInAdNetworkA::Fire(Format format, Event event) {
  if (_onScreen == nullptr || _onScreen->format() != format) return false;
  if (event == Event::Reward && format != Format::Rewarded) return false;
  std::shared_ptr<Ad> ad = _onScreen;
  // Closed and Failed free the screen now, before their callback runs, so a reward has to be fired
  // first. Reward then Closed both return true; Closed then Reward makes the second return false.
  // The local ad keeps the object alive for the post.
  if (event == Event::Closed || event == Event::Failed) _onScreen = nullptr;
  engine::Engine::Post([ad, event] {
    switch (event) {
      case Event::Opened:
        if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
        break;
      case Event::Closed:
        if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
        break;
      case Event::Failed:
        if (ad->OnAdFullScreenContentFailed) {
          ad->OnAdFullScreenContentFailed("The ad failed to present.");
        }
        break;
      case Event::Impression:
        if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
        break;
      case Event::Paid:
        if (ad->OnAdPaid) ad->OnAdPaid(AdValue{"USD", 1500});
        break;
      case Event::Reward:
        if (ad->_onEarnedReward) ad->_onEarnedReward();
        break;
    }
  });
  return true;
}

bool StandInAdNetworkA::MarkCannotShow(Format format) {
  std::shared_ptr<Ad> ad = _lastLoaded[Index(format)].lock();
  // An ad that was shown, destroyed or already marked is refused too, because CanShowAd is false
  // for it.
  if (ad == nullptr || !ad->CanShowAd()) return false;
  ad->_canShow = false;
  return true;
}

const AdNetworkA::FullScreenAd* StandInAdNetworkA::OnScreenAd() const { return _onScreen.get(); }

int StandInAdNetworkA::PendingLoads(Format format) const {
  if (format != Format::Banner) return static_cast<int>(_pending[Index(format)].size());
  int n = 0;
  for (const auto& b : _pendingBanners) {
    auto banner = b.lock();
    n += banner != nullptr && !banner->_destroyed ? 1 : 0;
  }
  return n;
}

std::string StandInAdNetworkA::BannerState() const {
  std::shared_ptr<Banner> banner = _lastBanner.lock();
  // Once the view is gone, the remembered ad unit tells a banner that was created and dropped from
  // one never created.
  if (banner == nullptr) return _lastAdUnit[Index(Format::Banner)].empty() ? "none" : "destroyed";
  if (banner->_destroyed) return "destroyed";
  // Checked before the stage, so a view hidden while loading reads "hidden" and returns to its
  // stage after Show.
  if (banner->_hidden) return "hidden";
  switch (banner->_stage) {
    case Banner::Stage::Loaded:
      return "shown";
    case Banner::Stage::Failed:
      return "failed";
    case Banner::Stage::Created:
    case Banner::Stage::Loading:
      break;
  }
  return "loading";
}

const std::string& StandInAdNetworkA::LastAdUnit(Format format) const {
  return _lastAdUnit[Index(format)];
}

const char* StandInAdNetworkA::FormatName(Format format) {
  switch (format) {
    case Format::Banner:
      return "banner";
    case Format::Interstitial:
      return "interstitial";
    case Format::Rewarded:
      return "rewarded";
    case Format::AppOpen:
      return "appopen";
  }
  return "?";
}
