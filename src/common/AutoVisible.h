#pragma once

#include "engine/Behaviour.h"

// Hides (or destroys) its object when a countdown of game time runs out; the countdown starts
// again at each enable and after each hide.
class AutoVisible : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(AutoVisible)
  bool isAutoDestroy = false;  // set by the scene: destroy instead of hide
  float timeOut = 0.0f;        // seconds, set by the scene
  float to = 0.0f;             // seconds left

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Disable();
};
