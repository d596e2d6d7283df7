#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ads/AdNetworkA.h"
#include "common/ads/AdPlatform.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

class StandInAdNetworkA;
class StandInAdNetworkB;

// The simulated ad networks on screen: answers requests after the latency with the fill rate,
// and draws what a phone would show: a full-screen test ad ("TEST AD", the network and the
// format, a countdown, a close button `AdClose`) and the bottom banner strip ("Test banner").
// Both sit on top of everything and keep presses off what is under them. Lives on an object
// that survives scene changes.
class SimulatedAdView : public engine::Behaviour {
 public:
  void Wire(StandInAdNetworkA& a, StandInAdNetworkB& b, const SimulatedAdSettings& settings);

  // The test ad on screen: "a interstitial", "b rewarded", or "" when none.
  std::string Showing() const;
  bool BannerShown() const;
  const engine::GameObject* CloseButton() const { return _close.Get(); }
  // Closes the test ad as its close button does.
  void Close();

  void Awake() override;
  void Update() override;

  // Names of the parts, for scripts and window tests.
  static constexpr const char* CLOSE_NAME = "AdClose";
  static constexpr const char* OVERLAY_NAME = "TestAdOverlay";
  static constexpr const char* BANNER_NAME = "TestBanner";

 private:
  struct Timer {
    std::int64_t due = 0;  // real microseconds
    std::function<void()> run;
  };
  void After(float seconds, std::function<void()> run);
  bool Fill();
  void BeginShow(bool networkA, AdNetworkA::Format format, std::string placement);
  void Layout();
  void SyncWithNetworks();
  void UpdateCountdown();

  std::weak_ptr<StandInAdNetworkA> _a;
  std::weak_ptr<StandInAdNetworkB> _b;
  SimulatedAdSettings _settings;
  std::mt19937 _fill;
  std::vector<Timer> _timers;
  std::vector<Timer> _dueNow;

  // The ad on screen.
  bool _showing = false;
  bool _showingA = false;
  AdNetworkA::Format _format = AdNetworkA::Format::Interstitial;
  std::string _placement;  // network B's placement
  std::int64_t _shownAt = 0;
  bool _countdownDone = false;
  int _shownSecond = -1;

  engine::Ref<engine::GameObject> _overlay;
  engine::Ref<engine::GameObject> _shade;
  engine::Ref<engine::GameObject> _card;
  engine::Ref<engine::GameObject> _close;
  engine::Ref<engine::GameObject> _badge;
  engine::Ref<engine::GameObject> _bannerTag;
  engine::Ref<engine::TextLabel> _title;
  engine::Ref<engine::TextLabel> _subtitle;
  engine::Ref<engine::TextLabel> _countdown;
  engine::Ref<engine::TextLabel> _hint;
  engine::Ref<engine::GameObject> _banner;
  engine::Ref<engine::GameObject> _bannerStrip;
};
