#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/ads/AdNetworkB.h"

// Ad network B without the network: it keeps the initialisation, the pending loads of each
// placement and the show in progress, and completes them only when driven (the script's
// `ad b …` commands, the simulated driver, or at once with a failure when ads are off).
// Listener calls go through the main-thread queue, so they reach the game between frames.
class StandInAdNetworkB : public AdNetworkB,
                          public std::enable_shared_from_this<StandInAdNetworkB> {
 public:
  enum class Event { Started, Clicked, Completed, Skipped, Other, ShowFailed };

  // Hooks for an automatic driver; empty for the scripted SDK.
  std::function<void()> onInitRequested;
  std::function<void(const std::string& placement)> onLoadRequested;
  // A show began; `loaded` tells whether the placement had loaded since it was last shown.
  std::function<void(const std::string& placement, bool loaded)> onShow;

  void Initialize(const std::string& gameId, bool testMode, InitListener listener) override;
  void Load(const std::string& placement, LoadListener listener) override;
  void Show(const std::string& placement, ShowListener listener) override;

  // Driving. Each returns false, changing nothing, when there is nothing to complete.
  bool CompleteInit(bool ok);
  bool CompleteLoad(const std::string& placement, bool loaded);
  // An event of the show in progress of that placement; Completed, Skipped, Other and
  // ShowFailed end it.
  bool Fire(const std::string& placement, Event event);

  bool InitRequested() const { return _initRequested; }
  bool InitPending() const { return _initPending.has_value(); }
  int PendingLoads(const std::string& placement) const;
  // Loaded and not shown since.
  bool IsLoaded(const std::string& placement) const { return _loaded.count(placement) != 0; }
  // The placement being shown, if any.
  const std::string* OnScreen() const { return _showing ? &_showing->placement : nullptr; }
  const std::string& GameId() const { return _gameId; }
  bool TestMode() const { return _testMode; }

 private:
  struct Showing {
    std::string placement;
    ShowListener listener;
  };
  std::string _gameId;
  bool _testMode = false;
  bool _initRequested = false;
  std::optional<InitListener> _initPending;
  std::map<std::string, std::deque<LoadListener>> _pending;
  std::set<std::string> _loaded;
  std::optional<Showing> _showing;
};
