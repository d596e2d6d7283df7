#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// A user-interface image: a sprite stretched to a size, tinted, optionally filled only in
// part from the left (a progress bar).
class ImageWidget : public Behaviour {
 public:
  ENGINE_CLONEABLE(ImageWidget)
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  Vector2 size{1.0f, 1.0f};  // world units
  float fillAmount = 1.0f;   // 0 to 1
  int sortingOrder = 15;
};

}  // namespace engine
