#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

// Switches a promotion object on once the app has run for a set time.
class LoadAppController : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(LoadAppController)
  bool isLoadApp = false;               // the object has been switched on
  float timeToShowAppPromotion = 0.0f;  // seconds of game time, set by the scene
  engine::Ref<engine::GameObject> app;  // the object to switch on, set by the scene

  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override { map.Remap(app); }
};
