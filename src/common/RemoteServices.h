#pragma once

#include <memory>

#include "common/DependencyChecker.h"
#include "common/RemoteConfigService.h"

// The process-wide remote configuration service and dependency check the game starts. Until
// one is installed, the stand-ins stand: the built-in configuration, dependencies available.
// Main thread only; an engine reset goes back to the stand-ins.
class RemoteServices {
 public:
  static RemoteConfigService& Config();
  static DependencyChecker& Dependencies();
  static void SetConfig(std::unique_ptr<RemoteConfigService> service);
  static void SetDependencies(std::unique_ptr<DependencyChecker> checker);
};
