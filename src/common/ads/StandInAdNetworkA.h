#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ads/AdNetworkA.h"

// Ad network A without the network: it keeps what the game asked for (the initialisation, the
// pending loads of each format, the banner views, the ad on screen) and completes it only when
// driven: by the script's `ad a …` commands, by the simulated driver after its latency, or at
// once with a failure when ads are off. Completions and events go through the main-thread
// queue, so they reach the game between frames.
class StandInAdNetworkA : public AdNetworkA,
                          public std::enable_shared_from_this<StandInAdNetworkA> {
 public:
  enum class Event { Opened, Closed, Failed, Impression, Paid, Reward };

  // Hooks for an automatic driver; empty for the scripted SDK.
  std::function<void()> onInitRequested;
  std::function<void(Format format)> onLoadRequested;  // a load of that format is now pending
  std::function<void(Format format)> onShow;           // an ad of that format went on screen

  void SetIosAppPauseOnBackground(bool pause) override { _pauseOnBackground = pause; }
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override { _onMainThread = onMainThread; }
  void SetRequestConfiguration(std::vector<std::string> testDeviceIds) override {
    _testDeviceIds = std::move(testDeviceIds);
  }
  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnit) override;
  void Load(Format format, const std::string& adUnit, const AdRequest& request,
            LoadCompletion completion) override;

  // Driving. Each returns false, changing nothing, when there is nothing to complete.
  bool CompleteInit();
  // The oldest pending load of the format succeeds or fails.
  bool CompleteLoad(Format format, bool loaded, const std::string& error = "No fill.");
  // An event of the ad of that format on screen; Closed and Failed take it off the screen.
  bool Fire(Format format, Event event);
  // The latest loaded ad of the format (not yet shown) answers no to can-show-now.
  bool MarkCannotShow(Format format);

  // What the state line shows.
  bool InitRequested() const { return _initRequested; }
  bool InitPending() const { return static_cast<bool>(_initCompletion); }
  int PendingLoads(Format format) const;
  const FullScreenAd* OnScreenAd() const;
  // "none" (never created), "loading", "failed", "shown", "hidden" or "destroyed", for the
  // banner view created last.
  std::string BannerState() const;
  const std::vector<std::string>& TestDeviceIds() const { return _testDeviceIds; }
  const std::string& LastAdUnit(Format format) const;

  static const char* FormatName(Format format);

 private:
  class Ad;
  class Banner;
  static std::size_t Index(Format format) { return static_cast<std::size_t>(format); }

  std::function<void()> _initCompletion;
  bool _initRequested = false;
  bool _pauseOnBackground = false;
  bool _onMainThread = false;
  std::vector<std::string> _testDeviceIds;
  std::array<std::deque<LoadCompletion>, 4> _pending;  // banner unused: see _pendingBanners
  std::deque<std::weak_ptr<Banner>> _pendingBanners;
  std::weak_ptr<Banner> _lastBanner;
  std::array<std::weak_ptr<Ad>, 4> _lastLoaded;
  std::array<std::string, 4> _lastAdUnit;
  std::shared_ptr<Ad> _onScreen;
};
