/*
 * Building blocks the scenes are put together from: labels, sprites, cards, buttons, plates and
 * the logo. They rest on Child, which makes and places an object, and add components to it; the
 * buttons start from Pressable and lay their face and icon over it as children. Colours mostly go
 * through Themed with a role, while InkLabel takes a fixed colour. Buttons come back without a
 * listener, so the caller adds the action.
 */
#include "scenes/SceneParts.h"

#include <algorithm>

#include "common/PlaySoundOnClick.h"
#include "engine/HitArea.h"
#include "scenes/GeneratedArt.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/GeneratedSounds.h"

namespace parts {

using engine::GameObject;
using engine::Vector3;

GameObject* Child(GameObject* parent, const char* name, Vector3 local) {
  GameObject* o = GameObject::Create(name);
  // Without a parent the object stays a root, and its local position is then its place in the
  // world.
  if (parent != nullptr) o->SetParent(parent, false);
  o->SetLocalPosition(local);
  return o;
}

engine::TextLabel* Label(GameObject* parent, const char* name, Vector3 local, float size, Role role,
                         std::string text, bool bold, int order) {
  GameObject* o = Child(parent, name, local);
  auto* label = o->AddComponent<engine::TextLabel>();
  label->fontSize = size;
  label->bold = bold;
  label->sortingOrder = order;
  label->SetText(std::move(text));
  Themed(label, role);
  return label;
}

// Unlike Label, it registers no role: the colour stays as given unless the caller passes the
// result to Themed, as the promotion views do.
engine::TextLabel* InkLabel(GameObject* parent, const char* name, Vector3 local, float size,
                            engine::Color color, std::string text, int order) {
  GameObject* o = Child(parent, name, local);
  auto* label = o->AddComponent<engine::TextLabel>();
  label->fontSize = size;
  label->bold = true;
  label->color = color;
  label->sortingOrder = order;
  label->SetText(std::move(text));
  return label;
}

engine::SpriteDisplay* Sprite(GameObject* parent, const char* name, const engine::Sprite* sprite,
                              Vector3 local, Vector3 scale, Role role, int order) {
  GameObject* o = Child(parent, name, local);
  o->SetLocalScale(scale);
  auto* s = o->AddComponent<engine::SpriteDisplay>();
  s->sprite = sprite;
  s->sortingOrder = order;
  Themed(s, role);
  return s;
}

engine::SpriteDisplay* Card(GameObject* parent, const char* name, Vector3 local, float width,
                            float height, Role role, int order) {
  const engine::Sprite* art = CardArt(width, height);
  // The scale makes up any difference between the art's own world size and the size asked for, so
  // the card comes out at exactly width by height.
  return Sprite(parent, name, art, local,
                {width / art->worldWidth(), height / art->worldHeight(), 1.0f}, role, order);
}

engine::ImageWidget* ScreenShade(GameObject* o, int order, int layer) {
  // The object's scale, not the box's size, stretches the shade, far past a view 10 units high.
  o->SetLocalScale({40.0f, 40.0f, 1.0f});
  auto* box = o->AddComponent<engine::ImageWidget>();
  box->sortingOrder = order;
  Themed(box, Role::Overlay);
  // The hit area takes presses on this layer, so the shade blocks what lies under it as well as
  // dimming it.
  o->AddComponent<engine::HitArea>()->layer = layer;
  return box;
}

engine::Button* Pressable(GameObject* parent, const char* name, Vector3 local, engine::Vector2 size,
                          int layer) {
  GameObject* o = Child(parent, name, local);
  auto* hit = o->AddComponent<engine::HitArea>();
  hit->size = size;
  hit->layer = layer;
  auto* button = o->AddComponent<engine::Button>();
  // The click sound belongs to the button object itself, so callers add only their own action.
  o->AddComponent<PlaySoundOnClick>()->soundClip = MakeGameSounds().click;
  return button;
}

engine::Button* RoundButton(GameObject* parent, const char* name, Vector3 local,
                            const engine::Sprite* icon, float diameter, int layer, int order) {
  engine::Button* b = Pressable(parent, name, local, {diameter, diameter}, layer);
  GameObject* o = b->gameObject();
  Sprite(o, "Face", MakeGameSprites().circle, {0.0f, 0.0f, 0.0f}, {diameter, diameter, 1.0f},
         Role::Button, order);
  // The icon is raised by 3 % of the diameter and drawn one order above the face.
  Sprite(o, "Icon", icon, {0.0f, diameter * 0.03f, 0.0f},
         {diameter * 0.56f, diameter * 0.56f, 1.0f}, Role::Text, order + 1);
  return b;
}

engine::Button* CloseButton(GameObject* parent, const char* name, Vector3 local, float diameter,
                            int layer, int order) {
  // The press area is 15 % wider than the face, so a small x is easier to hit: a 0.6 face takes
  // presses over 0.69.
  engine::Button* b = Pressable(parent, name, local, {diameter * 1.15f, diameter * 1.15f}, layer);
  GameObject* o = b->gameObject();
  Sprite(o, "Face", MakeGameSprites().circle, {0.0f, 0.0f, 0.0f}, {diameter, diameter, 1.0f},
         Role::Button, order);
  Sprite(o, "Icon", MakeGameIcons().close, {0.0f, 0.0f, 0.0f},
         {diameter * 0.5f, diameter * 0.5f, 1.0f}, Role::Text, order + 1);
  return b;
}

engine::Button* PillButton(GameObject* parent, const char* name, Vector3 local, float width,
                           float height, const std::string& text, const engine::Sprite* icon,
                           bool main, int layer, int order) {
  engine::Button* b = Pressable(parent, name, local, {width, height}, layer);
  GameObject* o = b->gameObject();
  // The pill sprite is 3 by 1 units with round ends; scaled, its ends stay half its height.
  Sprite(o, "Face", MakeGameSprites().pill, {0.0f, 0.0f, 0.0f}, {width / 3.0f, height, 1.0f},
         main ? Role::Accent : Role::Button, order);
  // The ink role goes with the face role chosen above; change the two together or the text may not
  // stand out from its pill.
  const Role ink = main ? Role::AccentText : Role::Text;
  // The label's width is estimated from its letters (bold capitals and digits are about as
  // wide as the font size, small letters less) to centre icon and label together; the label
  // keeps to the pill's straight part whatever the typeface (it is drawn smaller if need be).
  float em = 0.0f;
  for (const char ch : text) {
    // Counted per byte, so a letter stored in several bytes adds 0.98 for each and the text is
    // taken as wider than it is.
    em += ch == ' ' ? 0.4f : (ch >= 'a' && ch <= 'z') ? 0.74f : 0.98f;
  }
  const float iconSize = icon != nullptr ? height * 0.5f : 0.0f;
  const float gap = icon != nullptr ? height * 0.16f : 0.0f;
  // Height 0.8, width 3 and an icon: 3 - 0.44 - 0.4 - 0.128 leaves 2.032 for the text.
  const float room = width - height * 0.55f - iconSize - gap;
  // The smallest of three limits wins: a share of the height, 0.3, and what fits the room. For
  // "Play" in that pill em is 3.2, so the limits are 0.272, 0.3 and 0.635, and the font is 0.272.
  // Empty text has em 0 and skips the division.
  const float font = std::min({height * 0.34f, 0.3f, em > 0.0f ? room / em : 0.3f});
  if (icon == nullptr) {
    Label(o, "Text", {0.0f, 0.0f, 0.0f}, font, ink, text, true, order + 1)->maxWidth = room;
    return b;
  }
  // Icon and label centred together.
  const float total = iconSize + gap + font * em;
  // In the same example the total is 0.4 + 0.128 + 0.87, about 1.4, so the icon starts near -0.7
  // and the text near -0.17.
  const float left = -total * 0.5f;
  Sprite(o, "Icon", icon, {left + iconSize * 0.5f, 0.0f, 0.0f}, {iconSize, iconSize, 1.0f}, ink,
         order + 1);
  engine::TextLabel* label =
      Label(o, "Text", {left + iconSize + gap, 0.0f, 0.0f}, font, ink, text, true, order + 1);
  // The text's position is its left edge here, so it must not be centred on that point as in the
  // case without an icon.
  label->align = engine::TextLabel::Align::Left;
  label->maxWidth = room;
  return b;
}

GameObject* Plate(GameObject* parent, const char* name, Vector3 local, engine::Vector2 size,
                  float radius, Role role, int order) {
  GameObject* plate = Child(parent, name, local);
  const GameSprites& art = MakeGameSprites();
  // One box with a rounded corner in each corner's square; its straight parts reach a little
  // under the corners, so the outline runs on from each arc without a notch.
  auto* box = plate->AddComponent<engine::ImageWidget>();
  box->size = size;
  // A radius over half the shorter side would make corners overlap: a 2 by 0.5 plate asked for 0.4
  // gets 0.25.
  box->cornerRadius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
  // At most 0.02, and a quarter of the radius when that is less: a radius of 0.05 gives 0.0125,
  // and square corners give none.
  box->cornerOverlap = std::min(0.02f, box->cornerRadius * 0.25f);
  box->corners = {art.corner[0], art.corner[1], art.corner[2], art.corner[3]};
  box->sortingOrder = order;
  Themed(box, role);
  return plate;
}

void Logo(GameObject* parent, Vector3 local, float cell, int order) {
  static constexpr int kShape[3][3] = {{1, 1, 0}, {0, 1, 1}, {1, 1, 1}};
  // Palette indices, read only where kShape holds 1; the zeros in empty cells mean nothing, while
  // the one at the top left picks the first colour.
  static constexpr int kColour[3][3] = {{0, 1, 0}, {0, 4, 3}, {5, 6, 2}};
  GameObject* logo = Child(parent, "Logo", local);
  const LoadingSprites art = MakeLoadingSprites();
  const auto& palette = PiecePalette();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (kShape[r][c] == 0) continue;
      GameObject* o = Child(
          logo, "Cell", {cell * static_cast<float>(c - 1), cell * static_cast<float>(1 - r), 0.0f});
      // Row 0 is the top one and the middle cell lies on the logo's origin, so with a cell of 0.42
      // the shape spans 1.26 each way.
      o->SetLocalScale({cell, cell, 1.0f});
      auto* s = o->AddComponent<engine::SpriteDisplay>();
      s->sprite = art.cellDrop;
      // The remainder wraps an index past the end of a shorter palette; the palette must not be
      // empty.
      s->color = palette[static_cast<std::size_t>(kColour[r][c]) % palette.size()];
      s->sortingOrder = order;
    }
  }
}

}  // namespace parts
