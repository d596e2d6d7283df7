#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/ads/AdReload.h"
#include "engine/Behaviour.h"

// One format of an ad network: the one ad object it holds, the reloads of its failed loads,
// and the steps every format takes to load it and to show it. T is the network's ad object
// (a banner view, a full-screen ad).
template <class T>
class AdSlot {
 public:
  // The log lines of a load that gave no ad: the error's text follows `failed`.
  struct LoadTexts {
    const char* failed;
    const char* empty;
  };

  // `reloadRoutine` is the format's named reload routine (it runs AdReload::IEReload).
  AdSlot(engine::Behaviour& owner, AdReload::Rule retry,
         std::function<engine::Routine(float)> reloadRoutine)
      : reload(owner, retry, std::move(reloadRoutine)) {}

  std::shared_ptr<T> ad;
  AdReload reload;

  // An ad is loaded and can be shown now.
  bool Ready() const { return ad && ad->CanShowAd(); }
  // Destroys the ad, if any, and forgets it.
  void Drop() {
    if (ad) ad->Destroy();
    ad = nullptr;
  }
  // Takes a load's completion: the ad, or a log line for the error or for an SDK that gave
  // neither. False when no ad came.
  bool Take(std::shared_ptr<T> loaded, const std::optional<std::string>& error,
            const LoadTexts& texts);
  // A completion of a load that retries: the ad resets the reload count; none schedules the
  // next load (or gives up).
  bool Loaded(std::shared_ptr<T> loaded, const std::optional<std::string>& error,
              const LoadTexts& texts) {
    if (!Take(std::move(loaded), error, texts)) {
      reload.Failed();
      return false;
    }
    reload.Succeeded();
    return true;
  }
};
