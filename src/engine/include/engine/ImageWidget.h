#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// A user-interface image: a sprite stretched to a size, tinted, optionally filled only in
// part from the left (a progress bar).
//
// Without a sprite it is a plain box of its colour, which may have rounded corners: each
// corner's square of `cornerRadius` shows its sprite of `corners` (top left, top right,
// bottom left, bottom right, each a quarter disc filling its square, centred on the square's
// inner corner), and the rest is filled, its straight parts reaching `cornerOverlap` under
// the corners so that an outline runs on from a corner without a notch where the two meet. A
// backend draws it as a few copies and fills, whatever the box's size; turned or filled only in
// part, it is a plain box.
class ImageWidget : public Behaviour {
 public:
  ENGINE_CLONEABLE(ImageWidget)
  ImageWidget() : Behaviour(Draws::Image) {}
  Drawn<const Sprite*> sprite{nullptr};
  Drawn<Color> color{Color::White()};
  Drawn<Vector2> size{Vector2{1.0f, 1.0f}};  // world units
  Drawn<float> fillAmount{1.0f};             // 0 to 1
  Drawn<int> sortingOrder{15};
  Drawn<float> cornerRadius{0.0f};   // world units; 0: square corners
  Drawn<float> cornerOverlap{0.0f};  // world units
  Drawn<std::array<const Sprite*, 4>> corners{};
};

}  // namespace engine
