#pragma once

#include "engine/Behaviour.h"

// For pooled objects that the scene or an animation hides or removes by a call: whenever the
// object is disabled it goes back to the pool.
class BaseObject : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BaseObject)

  // Deactivates the object.
  void Disable();
  // Destroys the object.
  void Destroy();

  void OnDisable() override;
};
