#pragma once

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// Shows a sprite at its object, tinted. Drawn back to front by sortingOrder, then by z (larger
// z further away).
class SpriteDisplay : public Behaviour {
 public:
  ENGINE_CLONEABLE(SpriteDisplay)
  SpriteDisplay() : Behaviour(Draws::Sprite) {}
  Drawn<const Sprite*> sprite{nullptr};
  Drawn<Color> color{Color::White()};
  Drawn<int> sortingOrder{0};

  // Half-size of the shown sprite in world units, with the object's scale.
  Vector2 boundsExtents() const;
};

}  // namespace engine
