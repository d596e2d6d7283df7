// The pointer's box: hit testing in world units.
#include "engine/HitArea.h"

#include <cmath>

namespace engine {

bool HitArea::Contains(Vector2 world) const {
  const Vector3 p = gameObject()->position();
  const Vector3 s = gameObject()->lossyScale();
  const float cx = p.x + offset.x * s.x;
  const float cy = p.y + offset.y * s.y;
  const float hw = std::fabs(size.x * s.x) * 0.5f;
  const float hh = std::fabs(size.y * s.y) * 0.5f;
  return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
}

}  // namespace engine
