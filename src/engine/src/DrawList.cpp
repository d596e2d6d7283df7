/*
 * Builds one frame's sorted list of things to draw, along with the background colour, camera
 * position and scale. Collect empties the previous list, reads the main camera, passes the active
 * behaviours to Add and sorts what was accepted. Drawable decides whether a behaviour has
 * something to draw now; Add and Shows both rely on it, so the two agree.
 */
#include "engine/DrawList.h"

#include <algorithm>

#include "World.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace engine {

bool DrawList::Collect(int width, int height) {
  _items.clear();  // keeps its capacity
  Camera* camera = Camera::main();
  // Without a camera the list stays empty, and the camera position and scale keep their old
  // values.
  if (camera == nullptr) {
    _background = {0.0f, 0.0f, 0.0f, 1.0f};
    return false;
  }
  _background = camera->backgroundColor;
  _camera = camera->gameObject()->position();
  _halfWidth = static_cast<float>(width) * 0.5f;
  _halfHeight = static_cast<float>(height) * 0.5f;
  // Half the height covers orthographicSize units: a height of 720 with size 5 gives 360 / 5 = 72
  // pixels per unit. A size of zero or less is treated as 1.
  _pixelsPerUnit =
      camera->orthographicSize > 0.0f ? _halfHeight / camera->orthographicSize : _halfHeight;
  // Straight over the registry: most behaviours draw nothing and are passed over on one byte.
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && b->draws() != Behaviour::Draws::Nothing && b->isActiveAndEnabled()) Add(b);
  }
  // std::sort is not stable, so sequence settles ties and equal items keep their registry order
  // from frame to frame.
  std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // further away first
    return a.sequence < b.sequence;
  });
  return true;
}

namespace {
// The kind and sorting order of what a behaviour draws, when it draws something now.
bool Drawable(const Behaviour* b, DrawList::Kind& kind, int& order) {
  // The casts below are unchecked: a behaviour must report the kind that matches its real class.
  switch (b->draws()) {
    case Behaviour::Draws::Nothing:
      return false;
    case Behaviour::Draws::Sprite: {
      const auto* sd = static_cast<const SpriteDisplay*>(b);
      if (sd->sprite == nullptr || sd->sprite->texture == nullptr) return false;
      kind = DrawList::Kind::Sprite;
      order = sd->sortingOrder;
      return true;
    }
    case Behaviour::Draws::Image: {
      const auto* iw = static_cast<const ImageWidget*>(b);
      if (iw->fillAmount <= 0.0f) return false;
      kind = DrawList::Kind::Image;
      order = iw->sortingOrder;
      return true;
    }
    case Behaviour::Draws::Particles: {
      const auto* pb = static_cast<const ParticleBurst*>(b);
      if (!pb->isPlaying()) return false;
      kind = DrawList::Kind::Particles;
      order = pb->sortingOrder;
      return true;
    }
    case Behaviour::Draws::Text: {
      const auto* tl = static_cast<const TextLabel*>(b);
      if (tl->text().empty()) return false;
      kind = DrawList::Kind::Text;
      order = tl->sortingOrder;
      return true;
    }
  }
  return false;
}
}  // namespace

// A camera counts as showing something although it never becomes an item.
bool DrawList::Shows(const Behaviour* b) {
  Kind kind = Kind::Sprite;
  int order = 0;
  return Drawable(b, kind, order) || dynamic_cast<const Camera*>(b) != nullptr;
}

void DrawList::Add(Behaviour* b) {
  Item item{0, 0.0f, static_cast<int>(_items.size()), Kind::Sprite, b, {}};
  if (!Drawable(b, item.kind, item.order)) return;
  item.position = b->gameObject()->position();
  item.z = item.position.z;
  _items.push_back(item);
}

}  // namespace engine
