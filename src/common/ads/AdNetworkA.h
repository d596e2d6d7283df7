#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Ad network A's mobile ads SDK, in the shape the game's adapter uses it: banner,
// interstitial, rewarded and app-open formats. A phone build plugs the vendor's SDK in behind
// this interface; the desktop and the scripts use the stand-in.
//
// Every completion and event is raised on the main thread, through the engine's main-thread
// queue, between frames: never inside the call that caused it.
class AdNetworkA {
 public:
  enum class Format { Banner, Interstitial, Rewarded, AppOpen };

  // The revenue report of a paid event.
  struct AdValue {
    std::string currencyCode;
    std::int64_t valueMicros = 0;
    std::string ToString() const;
  };

  // What an ad is requested with; the game sends empty requests.
  struct AdRequest {};

  // A loaded interstitial, rewarded or app-open ad.
  class FullScreenAd {
   public:
    virtual ~FullScreenAd() = default;
    virtual Format format() const = 0;
    // Whether the ad can be shown now (an ad is shown once).
    virtual bool CanShowAd() const = 0;
    // Shows the ad; a rewarded ad calls onEarnedReward when the reward is earned.
    virtual void Show(std::function<void()> onEarnedReward = {}) = 0;
    virtual void Destroy() = 0;

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::string& message)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void(const AdValue& value)> OnAdPaid;
  };

  // The banner view: the anchored adaptive size at the full screen width, at the bottom of the
  // screen. It shows itself once loaded unless hidden.
  class BannerView {
   public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const std::string& error)> OnBannerAdLoadFailed;
  };

  // A static load's completion: the ad, or the text form of the error (both empty is an
  // SDK fault the adapter reports).
  using LoadCompletion =
      std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<std::string> error)>;

  virtual ~AdNetworkA() = default;

  // iOS only: pause the app while a full-screen ad is shown.
  virtual void SetIosAppPauseOnBackground(bool pause) = 0;
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void SetRequestConfiguration(std::vector<std::string> testDeviceIds) = 0;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Runs a callable during the next frame update.
  static void RunOnMainThread(std::function<void()> task);

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnit) = 0;
  // Interstitial, rewarded and app-open loads.
  virtual void Load(Format format, const std::string& adUnit, const AdRequest& request,
                    LoadCompletion completion) = 0;
};
