// A sprite shown at its object.
#include "engine/SpriteDisplay.h"

#include <cmath>

namespace engine {

Vector2 SpriteDisplay::boundsExtents() const {
  if (sprite == nullptr) return {};
  const Vector3 s = gameObject()->lossyScale();
  const Vector2 e = sprite->extents();
  return {e.x * std::fabs(s.x), e.y * std::fabs(s.y)};
}

}  // namespace engine
