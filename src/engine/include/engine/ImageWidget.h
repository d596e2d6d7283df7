#pragma once

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// A user-interface image: a sprite stretched to a size, tinted, optionally filled only in
// part from the left (a progress bar).
class ImageWidget : public Behaviour {
 public:
  ENGINE_CLONEABLE(ImageWidget)
  ImageWidget() : Behaviour(Draws::Image) {}
  Drawn<const Sprite*> sprite{nullptr};
  Drawn<Color> color{Color::White()};
  Drawn<Vector2> size{Vector2{1.0f, 1.0f}};  // world units
  Drawn<float> fillAmount{1.0f};             // 0 to 1
  Drawn<int> sortingOrder{15};
};

}  // namespace engine
