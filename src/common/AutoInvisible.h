#pragma once

#include "engine/Behaviour.h"

// Lets the scene or its animations hide an object by a call.
class AutoInvisible : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(AutoInvisible)

  // Deactivates the object.
  void Disable();
};
