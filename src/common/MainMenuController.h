#pragma once

#include "engine/Behaviour.h"

// Two buttons of a menu scene that open a game scene at once, with no loading screen. A scene
// that is not part of this build is logged and nothing changes.
class MainMenuController : public engine::Behaviour {
 public:
  void LoadDroplaGame();
  void LoadBrixaGame();
};
