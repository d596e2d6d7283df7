#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// A 2D box that receives the pointer: centred on its object (plus offset), sized in the
// object's local units (so the object's scale applies). Topmost means the higher layer, then
// the nearer z (smaller), then the later created. Disabling the behaviour turns it off.
class HitArea : public Behaviour {
 public:
  ENGINE_CLONEABLE(HitArea)
  Vector2 size{1.0f, 1.0f};
  Vector2 offset{};
  int layer = 0;  // user-interface areas use a higher layer than the world's

  bool Contains(Vector2 world) const;
};

}  // namespace engine
