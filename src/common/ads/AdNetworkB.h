#pragma once

#include <functional>
#include <string>

// Ad network B's SDK, in the shape the game's adapter uses it: placement-based interstitial
// and rewarded ads with initialisation, load and show listeners. A phone build plugs the
// vendor's SDK in behind this interface.
//
// Listener callbacks are raised on the main thread, through the engine's main-thread queue,
// between frames: never inside the call that caused them. A listener holds whatever it calls
// weakly, since it may be called after its owner went away.
class AdNetworkB {
 public:
  enum class CompletionState { Skipped, Completed, Unknown };

  struct InitListener {
    std::function<void()> OnInitializationComplete;
    std::function<void(int error, const std::string& message)> OnInitializationFailed;
  };
  struct LoadListener {
    std::function<void(const std::string& placement)> OnAdsAdLoaded;
    std::function<void(const std::string& placement, int error, const std::string& message)>
        OnAdsFailedToLoad;
  };
  struct ShowListener {
    std::function<void(const std::string& placement, int error, const std::string& message)>
        OnShowFailure;
    std::function<void(const std::string& placement)> OnShowStart;
    std::function<void(const std::string& placement)> OnShowClick;
    std::function<void(const std::string& placement, CompletionState state)> OnShowComplete;
  };

  virtual ~AdNetworkB() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, InitListener listener) = 0;
  virtual void Load(const std::string& placement, LoadListener listener) = 0;
  virtual void Show(const std::string& placement, ShowListener listener) = 0;
};
