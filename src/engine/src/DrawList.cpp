#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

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
  // Straight over the registry: most behaviours draw nothing and are passed over on one byte.
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && b->draws() != Behaviour::Draws::Nothing && b->isActiveAndEnabled()) Add(b);
  }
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

bool DrawList::RoundedParts(const Item& item, RoundedBoxParts& parts) const {
  if (item.kind != Kind::Image) return false;
  const auto& iw = static_cast<const ImageWidget&>(*item.what);
  const std::array<const Sprite*, 4>& corners = iw.corners;
  if (iw.sprite != nullptr || !(iw.cornerRadius > 0.0f) || iw.fillAmount < 1.0f) return false;
  for (const Sprite* c : corners) {
    if (c == nullptr || c->texture == nullptr) return false;
  }
  const GameObject& go = *iw.gameObject();
  if (go.rotation().degrees != 0.0f) return false;
  const Vector3 scale = go.lossyScale();
  const float sx = std::fabs(scale.x);
  const float sy = std::fabs(scale.y);
  const Vector2 size = iw.size;
  const float w = size.x * sx;
  const float h = size.y * sy;
  // In world units, laid out as corner squares and edge strips of the radius's width centred
  // on the same lines, so that a strip and its corners land on the very same pixels.
  const float radius = std::clamp(iw.cornerRadius * std::min(sx, sy), 0.0f, std::min(w, h) * 0.5f);
  if (!(radius > 0.0f)) return false;
  const float under = std::clamp(iw.cornerOverlap * std::min(sx, sy), 0.0f, radius);
  const float half = radius * 0.5f;
  const float cx = w * 0.5f - half;
  const float cy = h * 0.5f - half;
  const Vector3 p = item.position;
  static constexpr float kSide[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    parts.sprite[i] = corners[static_cast<std::size_t>(i)];
    parts.corner[i] = ToScreen({p.x + kSide[i][0] * cx, p.y + kSide[i][1] * cy, p.z});
  }
  parts.cornerSide = radius * _pixelsPerUnit;
  // A strip of w by h pixels centred at c, placed as an upright sprite is.
  const auto strip = [](Vector2 c, float sw, float sh) {
    const int x0 = static_cast<int>(std::lround(c.x - sw * 0.5f));
    const int y0 = static_cast<int>(std::lround(c.y - sh * 0.5f));
    return RoundedBoxParts::Rect{x0, y0, x0 + static_cast<int>(std::lround(sw)),
                                 y0 + static_cast<int>(std::lround(sh))};
  };
  const float across = (w - 2.0f * radius + 2.0f * under) * _pixelsPerUnit;
  const float along = (h - 2.0f * radius + 2.0f * under) * _pixelsPerUnit;
  const float side = radius * _pixelsPerUnit;
  const RoundedBoxParts::Rect top = strip(ToScreen({p.x, p.y + cy, p.z}), across, side);
  const RoundedBoxParts::Rect bottom = strip(ToScreen({p.x, p.y - cy, p.z}), across, side);
  const RoundedBoxParts::Rect left = strip(ToScreen({p.x - cx, p.y, p.z}), side, along);
  const RoundedBoxParts::Rect right = strip(ToScreen({p.x + cx, p.y, p.z}), side, along);
  parts.band[0] = {top.x0, top.y0, top.x1, bottom.y1};
  parts.band[1] = {left.x0, left.y0, right.x1, left.y1};
  return true;
}

}  // namespace engine
