#pragma once

#include "common/LoadingSceneManager.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"

// The loading scene's start-up: the process start-up once per process, and a brisk bar on the
// first launch after installation.
class StartGameController : public engine::Behaviour {
 public:
  engine::Ref<LoadingSceneManager> loadingSceneManager;  // set by the scene

  void Start() override;
};
