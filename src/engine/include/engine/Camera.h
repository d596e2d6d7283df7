#pragma once

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"

namespace engine {

// An orthographic camera looking down the z axis at its object's x and y.
class Camera : public Behaviour {
 public:
  ENGINE_CLONEABLE(Camera)
  Drawn<float> orthographicSize{5.0f};  // half of the visible world height
  Drawn<Color> backgroundColor{Color{0.1f, 0.1f, 0.12f, 1.0f}};

  // The first live camera.
  static Camera* main();

  // Screen pixels from the top-left corner to world units; z is kept.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
  float aspect() const;
};

}  // namespace engine
