#include "common/ShellSession.h"

#include <cstdlib>

#include "common/Services.h"
#include "common/ads/AdsManager.h"
#include "engine/Expect.h"

ShellSession& Services::Shell() {
  if (!ENGINE_EXPECT(_shell != nullptr,
                     "No shell session: the program (or the test) makes one before the game "
                     "runs.")) {
    std::abort();
  }
  return *_shell;
}

ShellSession::ShellSession() : _previous(Services::_shell) {
  Services::_shell = this;
  // Without an ad policy there is no banner to end.
  destroyBanner = [] {
    if (AdsManager* ads = AdsManager::Existing()) ads->DestroyBanner();
  };
  _singletons.reserve(16);
}

ShellSession::~ShellSession() {
  if (Services::_shell == this) Services::_shell = _previous;
}

engine::Ref<engine::Behaviour>& ShellSession::Singleton(std::type_index type) {
  for (auto& [key, instance] : _singletons) {
    if (key == type) return instance;
  }
  // A reference into the list: a new class's first use may grow it, so callers hold it only
  // until their next call here.
  return _singletons.emplace_back(type, nullptr).second;
}
