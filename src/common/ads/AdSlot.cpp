#include "common/ads/AdSlot.h"

#include <utility>

#include "common/ads/AdNetworkA.h"
#include "engine/Log.h"

template <class T>
bool AdSlot<T>::Take(std::shared_ptr<T> loaded, const std::optional<std::string>& error,
                     const LoadTexts& texts) {
  if (error) {
    // SDK texts are outside input: logged as a short escaped excerpt.
    engine::Log::Diagnostic(texts.failed + engine::Excerpt(*error, 160));
    return false;
  }
  if (!loaded) {
    engine::Log::Diagnostic(texts.empty);
    return false;
  }
  ad = std::move(loaded);
  return true;
}

template class AdSlot<AdNetworkA::FullScreenAd>;
