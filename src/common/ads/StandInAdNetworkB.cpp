/*
 * Simulates a placement-based ad network whose answers wait for a driver. Requests are stored with
 * their listeners and announced through hooks; the Complete methods and Fire take a stored
 * listener and post the call to the engine's queue. A successful load puts the placement in
 * _loaded, and a show takes it out again, so each load serves one show.
 */
#include "common/ads/StandInAdNetworkB.h"

#include <utility>

#include "engine/Engine.h"

void StandInAdNetworkB::Initialize(const std::string& gameId, bool testMode,
                                   InitListener listener) {
  _gameId = gameId;
  _testMode = testMode;
  _initRequested = true;
  _initPending = std::move(listener);
  if (onInitRequested) onInitRequested();
}

void StandInAdNetworkB::Load(const std::string& placement, LoadListener listener) {
  // Asking again makes the placement count as not loaded until a new load succeeds.
  _loaded.erase(placement);
  _pending[placement].push_back(std::move(listener));
  if (onLoadRequested) onLoadRequested(placement);
}

void StandInAdNetworkB::Show(const std::string& placement, ShowListener listener) {
  // The show starts even when nothing was loaded; the hook gets the flag and can answer with
  // ShowFailed. _showing is set first so that the hook may call Fire directly. There is one slot,
  // so a new show replaces the previous one and its listener.
  const bool loaded = _loaded.erase(placement) > 0;
  _showing = Showing{placement, std::move(listener)};
  if (onShow) onShow(placement, loaded);
}

bool StandInAdNetworkB::CompleteInit(bool ok) {
  if (!_initPending) return false;
  InitListener listener = std::move(*_initPending);
  // Moving the listener out leaves the optional engaged, so it has to be reset for InitPending to
  // turn false.
  _initPending.reset();
  engine::Engine::Post([listener = std::move(listener), ok] {
    if (ok && listener.OnInitializationComplete) listener.OnInitializationComplete();
    if (!ok && listener.OnInitializationFailed) {
      listener.OnInitializationFailed(1, "Initialization failed.");
    }
  });
  return true;
}

bool StandInAdNetworkB::CompleteLoad(const std::string& placement, bool loaded) {
  auto it = _pending.find(placement);
  if (it == _pending.end() || it->second.empty()) return false;
  LoadListener listener = std::move(it->second.front());
  it->second.pop_front();
  if (loaded) _loaded.insert(placement);
  engine::Engine::Post([listener = std::move(listener), placement, loaded] {
    if (loaded && listener.OnAdsAdLoaded) listener.OnAdsAdLoaded(placement);
    if (!loaded && listener.OnAdsFailedToLoad) {
      listener.OnAdsFailedToLoad(placement, 2, "No fill.");
    }
  });
  return true;
}

bool StandInAdNetworkB::Fire(const std::string& placement, Event event) {
  if (!_showing || _showing->placement != placement) return false;
  // Copied, not moved, because Started and Clicked leave the show in place for later events. After
  // Started and Completed, a second Completed finds no show and returns false.
  ShowListener listener = _showing->listener;
  if (event != Event::Started && event != Event::Clicked) _showing.reset();
  engine::Engine::Post([listener = std::move(listener), placement, event] {
    switch (event) {
      case Event::Started:
        if (listener.OnShowStart) listener.OnShowStart(placement);
        break;
      case Event::Clicked:
        if (listener.OnShowClick) listener.OnShowClick(placement);
        break;
      case Event::Completed:
      case Event::Skipped:
      case Event::Other:
        if (listener.OnShowComplete) {
          listener.OnShowComplete(placement, event == Event::Completed ? CompletionState::Completed
                                             : event == Event::Skipped ? CompletionState::Skipped
                                                                       : CompletionState::Unknown);
        }
        break;
      case Event::ShowFailed:
        if (listener.OnShowFailure) listener.OnShowFailure(placement, 3, "The ad is not ready.");
        break;
    }
  });
  return true;
}

int StandInAdNetworkB::PendingLoads(const std::string& placement) const {
  auto it = _pending.find(placement);
  return it == _pending.end() ? 0 : static_cast<int>(it->second.size());
}
