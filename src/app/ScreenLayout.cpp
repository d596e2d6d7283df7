/*
 * Turns the live scene into one line of JSON boxes in screen pixels. World positions go through
 * the main camera, and world sizes are multiplied by one pixels-per-unit factor; both travel in a
 * small struct handed to the helpers. Texts are gathered first, then buttons, then hand pieces.
 * Each one gets a box and is paired with its holder, found by walking up its ancestors, before it
 * joins the list. Label sizes come from the caller's measuring function, so this code needs no
 * font library itself.
 */
#include "app/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/ImageWidget.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The top-left corner in pixels, with w and h reaching right and down from it.
struct Box {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// Rounds to a tenth of a pixel: 12.34 becomes 12.3. The arithmetic is done in double because a
// float 12.3 widened later would print with a long tail of digits.
nlohmann::ordered_json ToJson(const Box& b) {
  auto round = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
  return nlohmann::ordered_json::array({round(b.x), round(b.y), round(b.w), round(b.h)});
}

// The camera must not be null, since At uses it unchecked. One factor serves both axes.
struct Screen {
  const engine::Camera* camera;
  float pixelsPerUnit;
  Vector2 At(Vector3 world) const { return camera->WorldToScreenPoint(world); }
  // A box of half-size `extents` (world units) around a world position.
  Box Around(Vector3 centre, Vector2 extents) const {
    // The extents may be negative on a mirrored object; fabs keeps the width and height positive.
    // At 100 pixels per unit, extents of 0.5 and 0.25 give a box of 100 by 50 that starts 50 left
    // of and 25 above the centre.
    const Vector2 c = At(centre);
    const float w = std::fabs(extents.x) * 2.0f * pixelsPerUnit;
    const float h = std::fabs(extents.y) * 2.0f * pixelsPerUnit;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  }
};

// The drawn box of a sprite or filled box on `o`, when it shows one.
bool OwnShapeBox(const Screen& screen, const GameObject* o, Box& box) {
  // A sprite wins over a filled box. A sprite component that is switched off or has no sprite
  // falls through to the next test.
  if (const auto* s = o->GetComponent<engine::SpriteDisplay>();
      s != nullptr && s->isActiveAndEnabled() && s->sprite.get() != nullptr) {
    box = screen.Around(o->position(), s->boundsExtents());
    return true;
  }
  if (const auto* i = o->GetComponent<engine::ImageWidget>();
      i != nullptr && i->isActiveAndEnabled()) {
    // The widget's size is its full size, hence the halving: Around takes half-sizes.
    const Vector3 scale = o->lossyScale();
    const Vector2 size = i->size;
    box = screen.Around(o->position(), {size.x * scale.x * 0.5f, size.y * scale.y * 0.5f});
    return true;
  }
  return false;
}

// The same, or for an object that shows nothing itself (a group of parts), the box
// around what its children show.
bool ShapeBox(const Screen& screen, const GameObject* o, Box& box) {
  // What the object draws itself settles the matter; its children are not added to it. Only direct
  // children are looked at, and `box` is written only when something is found.
  if (OwnShapeBox(screen, o, box)) return true;
  bool any = false;
  for (int i = 0; i < o->childCount(); ++i) {
    const GameObject* child = o->GetChild(i);
    Box b;
    if (!child->activeInHierarchy() || !OwnShapeBox(screen, child, b)) continue;
    if (!any) {
      box = b;
    } else {
      // The far edges must be taken before x and y move. Joining x 10, w 20 with x 0, w 15 gives
      // x1 = 30, then x = 0 and w = 30.
      const float x1 = std::max(box.x + box.w, b.x + b.w);
      const float y1 = std::max(box.y + box.h, b.y + b.h);
      box.x = std::min(box.x, b.x);
      box.y = std::min(box.y, b.y);
      box.w = x1 - box.x;
      box.h = y1 - box.y;
    }
    any = true;
  }
  return any;
}

// The area that takes presses, which may differ from what is drawn. Its offset and size are in the
// object's own units, so both are scaled.
Box ButtonBox(const Screen& screen, const GameObject* o, const engine::HitArea& area) {
  const Vector3 scale = o->lossyScale();
  const Vector3 p = o->position();
  return screen.Around({p.x + area.offset.x * scale.x, p.y + area.offset.y * scale.y, p.z},
                       {area.size.x * scale.x * 0.5f, area.size.y * scale.y * 0.5f});
}

// What holds an object: the nearest ancestor that is a button, or that carries a card, a
// backdrop or the hand's tray as a direct child.
struct Holder {
  // Stays "screen" when no ancestor qualifies.
  std::string name = "screen";
  Box box;
};

// The walk starts at the parent, so a button is never its own holder.
Holder HolderOf(const Screen& screen, const GameObject* o, bool buttonsHold) {
  for (const GameObject* a = o->parent(); a != nullptr; a = a->parent()) {
    if (buttonsHold) {
      // Tested before the cards at each level, so a label on a button inside a panel reports the
      // button.
      const auto* area = a->GetComponent<engine::HitArea>();
      if (area != nullptr && a->GetComponent<engine::Button>() != nullptr) {
        return {a->name(), ButtonBox(screen, a, *area)};
      }
    }
    // The name returned is the ancestor's, while the box is the card's. `c != o` stops a card from
    // holding itself, and a card that is hidden or draws nothing is passed over.
    for (const char* card : {"Card", "Backdrop", "HandTray"}) {
      const GameObject* c = a->FindChild(card);
      Box box;
      if (c != nullptr && c != o && c->activeInHierarchy() && ShapeBox(screen, c, box)) {
        return {a->name(), box};
      }
    }
  }
  Holder whole;
  whole.box = {0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
               static_cast<float>(engine::Screen::height())};
  return whole;
}

// Whether a press on the object's centre reaches it (or a part of it).
bool Reachable(const Screen& screen, const GameObject* o) {
  // The hit may be on a child, so its ancestors are searched for the object.
  for (const GameObject* h = engine::Input::HitTest(screen.At(o->position())); h != nullptr;
       h = h->parent()) {
    if (h == o) return true;
  }
  return false;
}

// The fields shared by all three kinds; callers append `text` or `reachable`, and the JSON keeps
// that order.
nlohmann::ordered_json Entry(const std::string& name, const char* kind, const Box& box,
                             const Holder& holder) {
  nlohmann::ordered_json e;
  e["name"] = name;
  e["kind"] = kind;
  e["box"] = ToJson(box);
  e["in"] = {{"name", holder.name}, {"box", ToJson(holder.box)}};
  return e;
}

}  // namespace

std::string ScreenLayoutJson(TextMeasure measure) {
  nlohmann::ordered_json out;
  out["screen"] = {engine::Screen::width(), engine::Screen::height()};
  auto items = nlohmann::ordered_json::array();
  const engine::Camera* camera = engine::Camera::main();
  // With no camera or no measuring function the list stays empty, buttons and pieces included, but
  // the screen size is still given.
  if (camera == nullptr || measure == nullptr) {
    out["items"] = items;
    return out.dump();
  }
  // The camera's size is half the visible height in world units: a 960-pixel screen with size 4.8
  // gives 480 / 4.8 = 100 pixels per unit. A size of zero would divide by zero, so half the height
  // is used instead.
  const float halfHeight = static_cast<float>(engine::Screen::height()) * 0.5f;
  const Screen screen{
      camera, camera->orthographicSize > 0.0f ? halfHeight / camera->orthographicSize : halfHeight};

  engine::ForEachLive<engine::TextLabel>([&](engine::TextLabel* label) {
    const engine::Color color = label->color;
    // Text that is empty or all but transparent is not something the player sees.
    if (label->text().empty() || color.a <= 0.01f) return;
    Vector2 size;
    if (!measure(*label, screen.pixelsPerUnit, size)) return;
    const GameObject* o = label->gameObject();
    const Vector3 scale = o->lossyScale();
    const float w = size.x * std::fabs(scale.x);
    const float h = size.y * std::fabs(scale.y);
    const Vector2 at = screen.At(o->position());
    // The alignment says which point of the text the object's position marks. For w = 80 at x =
    // 200, left is 160 when centred, 200 when left-aligned and 120 when right-aligned.
    float left = at.x - w * 0.5f;
    if (label->align == engine::TextLabel::Align::Left) left = at.x;
    if (label->align == engine::TextLabel::Align::Right) left = at.x - w;
    nlohmann::ordered_json e =
        Entry(o->name(), "text", {left, at.y - h * 0.5f, w, h}, HolderOf(screen, o, true));
    e["text"] = label->text();
    items.push_back(std::move(e));
  });

  // A button that is not interactable is listed too, unlike in the layout of GameStateJson.
  for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
    const GameObject* o = button->gameObject();
    const auto* area = o->GetComponent<engine::HitArea>();
    if (area == nullptr || !area->isActiveAndEnabled()) continue;
    const Box box = ButtonBox(screen, o, *area);
    nlohmann::ordered_json e = Entry(o->name(), "button", box, HolderOf(screen, o, true));
    e["reachable"] = Reachable(screen, o);
    items.push_back(std::move(e));
  }

  // The instance can exist while the board is hidden, so its visibility is tested separately.
  if (const BP_GameController* board = BP_GameController::Instance();
      board != nullptr && board->gameObject()->activeInHierarchy()) {
    // Empty slots are skipped but the numbering holds: Piece2 can appear without Piece1.
    for (std::size_t slot = 0; slot < board->spawnedBlocks.size(); ++slot) {
      const BP_BlockController* piece = board->spawnedBlocks[slot].Get();
      if (piece == nullptr || !piece->gameObject()->activeInHierarchy()) continue;
      // The piece's cells as drawn.
      bool any = false;
      // Corners of the joined box, meaningless until `any` is set.
      float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
      // Goes through the live sprites and keeps those below the piece at whatever depth, where
      // ShapeBox would look only one level down.
      engine::ForEachLive<engine::SpriteDisplay>([&](engine::SpriteDisplay* s) {
        bool under = false;
        for (const GameObject* a = s->gameObject(); a != nullptr; a = a->parent()) {
          under |= a == piece->gameObject();
        }
        Box b;
        if (!under || !ShapeBox(screen, s->gameObject(), b)) return;
        x0 = any ? std::min(x0, b.x) : b.x;
        y0 = any ? std::min(y0, b.y) : b.y;
        x1 = any ? std::max(x1, b.x + b.w) : b.x + b.w;
        y1 = any ? std::max(y1, b.y + b.h) : b.y + b.h;
        any = true;
      });
      if (!any) continue;
      nlohmann::ordered_json e =
          Entry("Piece" + std::to_string(slot), "piece", {x0, y0, x1 - x0, y1 - y0},
                HolderOf(screen, piece->gameObject(), false));
      e["reachable"] = Reachable(screen, piece->gameObject());
      items.push_back(std::move(e));
    }
  }
  out["items"] = std::move(items);
  return out.dump();
}
