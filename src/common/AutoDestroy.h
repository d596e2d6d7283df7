#pragma once

#include "engine/Behaviour.h"

// Gives its object back to the pool a set time after each enable, or at once when it stops
// running earlier (a parent switched off, say); once per enable either way.
class AutoDestroy : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(AutoDestroy)
  float DelTime = 1.0f;    // seconds of game time; may be set by the scene
  float _temp_del = 0.0f;  // game time at which the object goes back
  bool isDestroy = false;  // already given back since the last enable

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};
