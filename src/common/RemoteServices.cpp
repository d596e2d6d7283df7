/*
 * Hands out the session's configuration service and dependency checker, making a default one at
 * the first request if none was installed. Both live in one session slot, which owns them.
 */
#include "common/RemoteServices.h"

#include <utility>

#include "common/RemoteConfigFile.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"

namespace {
struct InstalledRemoteServices {
  std::unique_ptr<RemoteConfigService> config;
  std::unique_ptr<DependencyChecker> dependencies;
};
// The services installed in this session.
InstalledRemoteServices& Slots() { return Services::Shell().Service<InstalledRemoteServices>(); }
}  // namespace

RemoteConfigService& RemoteServices::Config() {
  auto& s = Slots();
  // Also covers a null passed to SetConfig: the next request makes the default again.
  if (!s.config) s.config = std::make_unique<RemoteConfigFile>();
  return *s.config;
}

DependencyChecker& RemoteServices::Dependencies() {
  auto& s = Slots();
  if (!s.dependencies) s.dependencies = std::make_unique<DependencyChecker>();
  return *s.dependencies;
}

void RemoteServices::SetConfig(std::unique_ptr<RemoteConfigService> service) {
  // Destroys the service held before, so references taken earlier from Config() must not be used
  // afterwards.
  Slots().config = std::move(service);
}

void RemoteServices::SetDependencies(std::unique_ptr<DependencyChecker> checker) {
  Slots().dependencies = std::move(checker);
}
