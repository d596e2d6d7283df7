#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Behaviour;
class ImageWidget;
struct Sprite;

// A box with rounded corners as drawn on screen (ImageWidget): the four corners' sprites
// centred at `corner` each, `cornerSide` pixels square and placed as an upright sprite is (its
// left edge on the nearest pixel, then its size on whole pixels), and the straight parts as
// two filled pixel rectangles [x0, x1) by [y0, y1) crossing in the middle: the upright band
// between the corners' columns and the lying one between their rows, each reaching under the
// corners by the box's overlap.
struct RoundedBoxParts {
  const Sprite* sprite[4];
  Vector2 corner[4];
  float cornerSide;
  struct Rect {
    int x0, y0, x1, y1;
  };
  Rect band[2];
};

// What the main camera shows on a screen, in drawing order: the live sprites, images, particle
// bursts and labels that have something to show, back to front (by sorting order, then further
// away first, then in creation order, so that the order is stable from frame to frame), with the
// camera's projection onto the screen. Every backend that draws takes its frame from one of
// these; it keeps its capacity, so collecting makes no allocation once the scene has been seen.
class DrawList {
 public:
  enum class Kind : std::uint8_t { Sprite, Image, Particles, Text };
  struct Item {
    int order;
    float z;
    int sequence;  // creation order breaks ties
    Kind kind;
    Behaviour* what;  // a SpriteDisplay, ImageWidget, ParticleBurst or TextLabel, as kind says
    Vector3 position;
  };

  // Whether a live behaviour of this kind and state puts something on the screen: a camera,
  // or a drawable that this list would collect.
  static bool Shows(const Behaviour* b);

  // Collects for a screen of width by height pixels. Without a main camera nothing is shown:
  // the list is empty, the background black, and false is returned.
  bool Collect(int width, int height);

  const std::vector<Item>& items() const { return _items; }
  Color background() const { return _background; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  // World to screen pixels from the top-left corner.
  Vector2 ToScreen(Vector3 world) const {
    return {_halfWidth + (world.x - _camera.x) * _pixelsPerUnit,
            _halfHeight - (world.y - _camera.y) * _pixelsPerUnit};
  }

  // Whether a texture drawn by code is worth a copy drawn at `width` by `height` pixels on this
  // screen: at most twice the screen's size each way (and 4096 pixels). A sprite larger than
  // that is mostly off screen, and a copy of its whole size would take far more memory than
  // the screen itself; it is drawn scaled from its own size instead.
  bool WorthASizedCopy(int width, int height) const {
    return width > 0 && height > 0 && width <= 4096 && height <= 4096 &&
           static_cast<float>(width) <= _halfWidth * 4.0f &&
           static_cast<float>(height) <= _halfHeight * 4.0f;
  }

  // The parts of an image item that is drawn as a box with rounded corners; false when it is
  // drawn another way (a sprite, square corners, turned, filled only in part, or no corner
  // art).
  bool RoundedParts(const Item& item, RoundedBoxParts& parts) const;

  // Hands every item to the painter in drawing order: painter.DrawSprite(item),
  // DrawImage(item), DrawParticles(item) or DrawText(item).
  template <class Painter>
  void Paint(Painter& painter) const {
    for (const Item& item : _items) PaintItem(painter, item);
  }
  template <class Painter>
  static void PaintItem(Painter& painter, const Item& item) {
    switch (item.kind) {
      case Kind::Sprite:
        painter.DrawSprite(item);
        break;
      case Kind::Image:
        painter.DrawImage(item);
        break;
      case Kind::Particles:
        painter.DrawParticles(item);
        break;
      case Kind::Text:
        painter.DrawText(item);
        break;
    }
  }

 private:
  void Add(Behaviour* b);

  std::vector<Item> _items;  // reused every frame
  Color _background{0.0f, 0.0f, 0.0f, 1.0f};
  Vector3 _camera;
  float _pixelsPerUnit = 1.0f;
  float _halfWidth = 0.0f;
  float _halfHeight = 0.0f;
};

}  // namespace engine
