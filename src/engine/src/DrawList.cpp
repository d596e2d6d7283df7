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

void DrawList::Add(Behaviour* b) {
  Item item{0, 0.0f, static_cast<int>(_items.size()), Kind::Sprite, b, {}};
  if (auto* sd = dynamic_cast<SpriteDisplay*>(b)) {
    if (sd->sprite == nullptr || sd->sprite->texture == nullptr) return;
    item.order = sd->sortingOrder;
  } else if (auto* iw = dynamic_cast<ImageWidget*>(b)) {
    if (iw->fillAmount <= 0.0f) return;
    item.kind = Kind::Image;
    item.order = iw->sortingOrder;
  } else if (auto* pb = dynamic_cast<ParticleBurst*>(b)) {
    if (!pb->isPlaying()) return;
    item.kind = Kind::Particles;
    item.order = pb->sortingOrder;
  } else if (auto* tl = dynamic_cast<TextLabel*>(b)) {
    if (tl->text().empty()) return;
    item.kind = Kind::Text;
    item.order = tl->sortingOrder;
  } else {
    return;
  }
  item.position = b->gameObject()->position();
  item.z = item.position.z;
  _items.push_back(item);
}

}  // namespace engine
