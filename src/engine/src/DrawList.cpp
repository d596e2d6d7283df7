#include "engine/DrawList.h"

#include <algorithm>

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
  if (camera == nullptr) {
    _background = {0.0f, 0.0f, 0.0f, 1.0f};
    return false;
  }
  _background = camera->backgroundColor;
  _camera = camera->gameObject()->position();
  _halfWidth = static_cast<float>(width) * 0.5f;
  _halfHeight = static_cast<float>(height) * 0.5f;
  _pixelsPerUnit =
      camera->orthographicSize > 0.0f ? _halfHeight / camera->orthographicSize : _halfHeight;
  ForEachLiveBehaviour([this](Behaviour* b) { Add(b); });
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
  if (const auto* sd = dynamic_cast<const SpriteDisplay*>(b)) {
    if (sd->sprite == nullptr || sd->sprite->texture == nullptr) return false;
    kind = DrawList::Kind::Sprite;
    order = sd->sortingOrder;
  } else if (const auto* iw = dynamic_cast<const ImageWidget*>(b)) {
    if (iw->fillAmount <= 0.0f) return false;
    kind = DrawList::Kind::Image;
    order = iw->sortingOrder;
  } else if (const auto* pb = dynamic_cast<const ParticleBurst*>(b)) {
    if (!pb->isPlaying()) return false;
    kind = DrawList::Kind::Particles;
    order = pb->sortingOrder;
  } else if (const auto* tl = dynamic_cast<const TextLabel*>(b)) {
    if (tl->text().empty()) return false;
    kind = DrawList::Kind::Text;
    order = tl->sortingOrder;
  } else {
    return false;
  }
  return true;
}
}  // namespace

bool DrawList::Shows(const Behaviour* b) {
  Kind kind = Kind::Sprite;
  int order = 0;
  return dynamic_cast<const Camera*>(b) != nullptr || Drawable(b, kind, order);
}

void DrawList::Add(Behaviour* b) {
  Item item{0, 0.0f, static_cast<int>(_items.size()), Kind::Sprite, b, {}};
  if (!Drawable(b, item.kind, item.order)) return;
  item.position = b->gameObject()->position();
  item.z = item.position.z;
  _items.push_back(item);
}

}  // namespace engine
