// The orthographic camera: the main camera and the mapping between screen and world.
#include "engine/Camera.h"

#include <algorithm>

#include "World.h"
#include "engine/Input.h"

namespace engine {

Camera* Camera::main() {
  // The first live camera, found again only once some behaviour's liveness has changed: a
  // frame asks for it several times and seldom changes what is live.
  static Ref<Camera> found;
  static std::uint64_t foundAt = 0;
  static bool known = false;
  if (known && foundAt == World::liveChanges()) return found.Get();
  Camera* main = nullptr;
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && b->isActiveAndEnabled()) {
      if (auto* c = dynamic_cast<Camera*>(b)) {
        main = c;
        break;
      }
    }
  }
  found = main;
  foundAt = World::liveChanges();
  known = true;
  return main;
}

float Camera::aspect() const {
  const int h = Screen::height();
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 c = gameObject()->position();
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  const float x = c.x + (screen.x / w * 2.0f - 1.0f) * orthographicSize * aspect();
  const float y = c.y + (1.0f - screen.y / h * 2.0f) * orthographicSize;
  return {x, y, screen.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 c = gameObject()->position();
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  const float nx = (world.x - c.x) / (orthographicSize * aspect());
  const float ny = (world.y - c.y) / orthographicSize;
  return {(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h};
}

}  // namespace engine
