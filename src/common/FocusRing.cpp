#include "common/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

// The ring's picture at scale 1: 3 by 1 world units, the shape of a wide button.
constexpr int kBaseWidth = 384;
constexpr int kBaseHeight = 128;
constexpr float kPixelsPerUnit = 128.0f;
// Buttons whose centres lie closer than this in height are on one row of the reading order.
constexpr float kRowHeight = 0.25f;
// A move sideways counts this much more than a move in the key's own direction.
constexpr float kAcrossWeight = 2.0f;

std::uint32_t Channel(float v) {
  return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A white band of round-ended (stadium) outline, antialiased from the exact distance to the
// outline; its width follows the height, so the ring reads the same around every button.
void DrawRing(std::uint32_t* out, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float band = std::max(2.0f, std::round(h * 0.1f));
  const float hx = w * 0.5f - 0.5f;
  const float hy = h * 0.5f - 0.5f;
  const float radius = std::min(hx, hy);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = std::fabs(static_cast<float>(x) + 0.5f - w * 0.5f);
      const float py = std::fabs(static_cast<float>(y) + 0.5f - h * 0.5f);
      const float qx = std::max(px - (hx - radius), 0.0f);
      const float qy = std::max(py - (hy - radius), 0.0f);
      const float d = std::sqrt(qx * qx + qy * qy) - radius;  // negative inside the outline
      // Coverage of the band between d = -band and d = 0, one pixel of ramp on each side.
      const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
      const float inner = std::clamp(0.5f + d + band, 0.0f, 1.0f);
      const float a = std::min(outer, inner);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] = 0x00FFFFFFu | (Channel(a) << 24);
    }
  }
}

// Drawn once: the engine keeps the art by name for as long as the process runs.
const engine::Sprite* RingSprite() {
  if (const engine::Sprite* made = engine::Assets::FindSprite("FocusRing")) return made;
  // Drawn at the size it covers on screen, so that its band keeps its width however the ring
  // is stretched around a button; no pixels are kept.
  engine::Texture* texture =
      engine::Assets::CreateDrawnTexture("FocusRing", kBaseWidth, kBaseHeight, DrawRing);
  ++texture->revision;
  return engine::Assets::CreateSprite("FocusRing", texture, kPixelsPerUnit);
}

// The centre of a button's hit area, in world units.
engine::Vector2 AreaCentre(const engine::HitArea& area) {
  const engine::Vector3 p = area.gameObject()->position();
  const engine::Vector3 s = area.gameObject()->lossyScale();
  return {p.x + area.offset.x * s.x, p.y + area.offset.y * s.y};
}

bool Under(const engine::GameObject* object, const engine::GameObject* scope) {
  for (const engine::GameObject* o = object; o != nullptr; o = o->parent()) {
    if (o == scope) return true;
  }
  return false;
}

// A tap at the centre of its hit area would press it now.
bool Pressable(const engine::Button& button) {
  if (!button.isActiveAndEnabled() || !button.interactable) return false;
  const auto* area = button.gameObject()->GetComponent<engine::HitArea>();
  const engine::Camera* camera = engine::Camera::main();
  if (area == nullptr || !area->isActiveAndEnabled() || camera == nullptr) return false;
  const engine::Vector2 c = AreaCentre(*area);
  const engine::Vector2 screen = camera->WorldToScreenPoint({c.x, c.y, 0.0f});
  return engine::Input::HitTest(screen) == button.gameObject();
}

engine::Vector2 Centre(const engine::Button& button) {
  return AreaCentre(*button.gameObject()->GetComponent<engine::HitArea>());
}

struct Box {
  float left = std::numeric_limits<float>::max();
  float right = -std::numeric_limits<float>::max();
  float bottom = std::numeric_limits<float>::max();
  float top = -std::numeric_limits<float>::max();
  float z = 0.0f;
  int topOrder = std::numeric_limits<int>::min();  // the face's highest sorting order
  bool empty() const { return left > right; }
  void Add(engine::Vector2 centre, engine::Vector2 half) {
    left = std::min(left, centre.x - half.x);
    right = std::max(right, centre.x + half.x);
    bottom = std::min(bottom, centre.y - half.y);
    top = std::max(top, centre.y + half.y);
  }
};

// The shown face of a button: its sprites and its children's, else its hit area.
void AddFace(const engine::GameObject& object, Box& box) {
  if (!object.activeInHierarchy()) return;
  if (const auto* s = object.GetComponent<engine::SpriteDisplay>();
      s != nullptr && s->isActiveAndEnabled() && s->sprite != nullptr) {
    const engine::Vector3 p = object.position();
    box.Add({p.x, p.y}, s->boundsExtents());
    box.topOrder = std::max(box.topOrder, static_cast<int>(s->sortingOrder));
  }
  for (int i = 0; i < object.childCount(); ++i) AddFace(*object.GetChild(i), box);
}

Box FaceOf(const engine::Button& button) {
  Box box;
  const engine::GameObject& object = *button.gameObject();
  AddFace(object, box);
  if (box.empty()) {
    const auto* area = object.GetComponent<engine::HitArea>();
    const engine::Vector3 s = object.lossyScale();
    box.Add(AreaCentre(*area),
            {std::fabs(area->size.x * s.x) * 0.5f, std::fabs(area->size.y * s.y) * 0.5f});
  }
  box.z = object.position().z;
  return box;
}

}  // namespace

FocusRing* FocusRing::Create(engine::Color color, int sortingOrder) {
  engine::GameObject* object = engine::GameObject::Create("FocusRing");
  auto* ring = object->AddComponent<FocusRing>();
  ring->color = color;
  ring->sortingOrder = sortingOrder;
  return ring;
}

void FocusRing::Awake() {
  engine::GameObject* face = engine::GameObject::Create("Ring");
  face->SetParent(gameObject(), false);
  auto* display = face->AddComponent<engine::SpriteDisplay>();
  display->sprite = RingSprite();
  face->SetActive(false);
  _display = display;
  _buttons.reserve(16);
}

void FocusRing::Collect(const engine::GameObject* scope, std::vector<engine::Button*>& out) {
  out.clear();  // keeps its capacity: a key press makes no allocation
  if (scope == nullptr) return;
  engine::ForEachLive<engine::Button>([scope, &out](engine::Button* b) {
    if (!b->gameObject()->IsDestroying() && Under(b->gameObject(), scope) && Pressable(*b)) {
      out.push_back(b);
    }
  });
  // Rows from the top, then left to right; equals keep their creation order. An insertion
  // sort: a panel has a handful of buttons, and it needs no scratch memory.
  const auto before = [](const engine::Button* a, const engine::Button* b) {
    const engine::Vector2 ca = Centre(*a);
    const engine::Vector2 cb = Centre(*b);
    const long rowA = std::lround(-ca.y / kRowHeight);
    const long rowB = std::lround(-cb.y / kRowHeight);
    if (rowA != rowB) return rowA < rowB;
    return ca.x < cb.x;
  };
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (std::size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
  }
}

void FocusRing::SetScope(engine::GameObject* scope, engine::Button* preferred) {
  if (scope != nullptr && scope == _scope.Get() && _focused && Pressable(*_focused.Get())) {
    return;
  }
  _scope = scope;
  _focused = nullptr;
  Collect(scope, _buttons);
  const bool canTake = std::find(_buttons.begin(), _buttons.end(), preferred) != _buttons.end();
  if (preferred != nullptr && canTake) {
    _focused = preferred;
  } else if (!_buttons.empty()) {
    _focused = _buttons.front();
  }
  Follow();
}

void FocusRing::ClearScope() {
  _scope = nullptr;
  _focused = nullptr;
  Follow();
}

void FocusRing::Refresh() {
  engine::Button* f = _focused.Get();
  if (f != nullptr && Pressable(*f) && Under(f->gameObject(), _scope.Get())) return;
  _focused = nullptr;
  Collect(_scope.Get(), _buttons);
  if (!_buttons.empty()) _focused = _buttons.front();
}

bool FocusRing::Move(Direction direction) {
  Refresh();
  engine::Button* from = _focused.Get();
  if (from == nullptr) return false;
  Collect(_scope.Get(), _buttons);
  const engine::Vector2 at = Centre(*from);
  // Buttons within 45 degrees of the key's direction come first; failing those, any button
  // on that side.
  engine::Button* best = nullptr;
  float bestScore = 0.0f;
  bool bestInCone = false;
  for (engine::Button* b : _buttons) {
    if (b == from) continue;
    const engine::Vector2 c = Centre(*b);
    float along = 0.0f;
    float across = 0.0f;
    switch (direction) {
      case Direction::Up:
        along = c.y - at.y;
        across = c.x - at.x;
        break;
      case Direction::Down:
        along = at.y - c.y;
        across = c.x - at.x;
        break;
      case Direction::Left:
        along = at.x - c.x;
        across = c.y - at.y;
        break;
      case Direction::Right:
        along = c.x - at.x;
        across = c.y - at.y;
        break;
    }
    if (along <= 0.01f) continue;
    const bool inCone = along >= std::fabs(across);
    const float score = along + kAcrossWeight * std::fabs(across);
    if (best == nullptr || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = b;
      bestScore = score;
      bestInCone = inCone;
    }
  }
  if (best == nullptr) return false;
  _focused = best;
  Follow();
  return true;
}

void FocusRing::Next() {
  Refresh();
  engine::Button* from = _focused.Get();
  if (from == nullptr) return;
  Collect(_scope.Get(), _buttons);
  const auto at = std::find(_buttons.begin(), _buttons.end(), from);
  if (at == _buttons.end() || at + 1 == _buttons.end()) {
    _focused = _buttons.front();
  } else {
    _focused = *(at + 1);
  }
  Follow();
}

bool FocusRing::PressFocused() {
  Refresh();
  engine::Button* b = _focused.Get();
  if (b == nullptr) return false;
  b->Press();
  return true;
}

void FocusRing::SetShown(bool shown) {
  _shown = shown;
  Follow();
}

void FocusRing::Update() { Follow(); }

void FocusRing::OnDisable() {
  if (engine::SpriteDisplay* d = _display.Get()) d->gameObject()->SetActive(false);
}

void FocusRing::Follow() {
  engine::SpriteDisplay* display = _display.Get();
  if (display == nullptr) return;
  engine::GameObject* face = display->gameObject();
  const engine::Button* b = _focused.Get();
  if (!_shown || b == nullptr || !b->isActiveAndEnabled() || !isActiveAndEnabled()) {
    face->SetActive(false);
    return;
  }
  const Box box = FaceOf(*b);
  const float w = box.right - box.left + 2.0f * margin;
  const float h = box.top - box.bottom + 2.0f * margin;
  const engine::Vector2 base = display->sprite->extents();
  face->SetPosition({(box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f, box.z - 0.01f});
  face->SetLocalScale({w / (2.0f * base.x), h / (2.0f * base.y), 1.0f});
  display->color = color;
  // Above the face it marks, wherever that is drawn (a full-screen ad sits over everything).
  display->sortingOrder = box.topOrder == std::numeric_limits<int>::min()
                              ? sortingOrder
                              : std::max(sortingOrder, box.topOrder + 1);
  face->SetActive(true);
}
