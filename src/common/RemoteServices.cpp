#include "common/RemoteServices.h"

#include <utility>

#include "common/RemoteConfigFile.h"
#include "engine/Engine.h"

namespace {
struct Installed {
  std::unique_ptr<RemoteConfigService> config;
  std::unique_ptr<DependencyChecker> dependencies;
};
Installed& Services() {
  static Installed services;
  static const bool registered = (engine::Engine::AddResetHook([] {
                                    Services().config.reset();
                                    Services().dependencies.reset();
                                  }),
                                  true);
  (void)registered;
  return services;
}
}  // namespace

RemoteConfigService& RemoteServices::Config() {
  auto& s = Services();
  if (!s.config) s.config = std::make_unique<RemoteConfigFile>();
  return *s.config;
}

DependencyChecker& RemoteServices::Dependencies() {
  auto& s = Services();
  if (!s.dependencies) s.dependencies = std::make_unique<DependencyChecker>();
  return *s.dependencies;
}

void RemoteServices::SetConfig(std::unique_ptr<RemoteConfigService> service) {
  Services().config = std::move(service);
}

void RemoteServices::SetDependencies(std::unique_ptr<DependencyChecker> checker) {
  Services().dependencies = std::move(checker);
}
