#pragma once

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "scenes/ThemedColor.h"

// The small building blocks the scene builders share: labels, sprites and the game's buttons,
// each painted by the theme through ThemedColor so that a theme switch repaints them.
namespace parts {

// Draw orders, back to front. Texts and sprites share one order.
inline constexpr int kOrderBoard = 0;
inline constexpr int kOrderMark = 1;
inline constexpr int kOrderPiece = 5;
inline constexpr int kOrderStreak = 8;
inline constexpr int kOrderBurst = 10;
inline constexpr int kOrderPanel = 15;
inline constexpr int kOrderText = 20;
inline constexpr int kOrderOverlay = 24;  // the full-screen panels (pause, continue, end)
inline constexpr int kOrderPopup = 32;    // the popup sits above every panel
inline constexpr int kOrderFocus = 40;    // the keyboard's focus ring, above all of them

// Hit area layers: the board's pieces are on 0; the in-game buttons above them; a shown panel
// covers both; the popup covers the panels.
inline constexpr int kLayerUi = 10;
inline constexpr int kLayerOverlay = 12;
inline constexpr int kLayerPopup = 20;

using Role = ThemedColor::Role;

engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector3 local);

engine::TextLabel* Label(engine::GameObject* parent, const char* name, engine::Vector3 local,
                         float size, Role role, std::string text, bool bold = true,
                         int order = kOrderText);
// The same, in a fixed colour that reads on both themes (ink on the gold panels).
engine::TextLabel* InkLabel(engine::GameObject* parent, const char* name, engine::Vector3 local,
                            float size, engine::Color color, std::string text, int order);

engine::SpriteDisplay* Sprite(engine::GameObject* parent, const char* name,
                              const engine::Sprite* sprite, engine::Vector3 local,
                              engine::Vector3 scale, Role role, int order);

// A card's background, `width` by `height` world units centred on `local`, with corners of
// one radius whatever its size (CardArt).
engine::SpriteDisplay* Card(engine::GameObject* parent, const char* name, engine::Vector3 local,
                            float width, float height, Role role, int order);

// Makes `o` a see-through shade over the whole screen (and well past it) in the theme's
// overlay colour that keeps presses on `layer` and below off what is under it. A filled box:
// there is no texture to draw, whatever the screen's size.
engine::ImageWidget* ScreenShade(engine::GameObject* o, int order, int layer);

// A pressable object: a hit area of `size` on `layer`, a button and the click sound.
engine::Button* Pressable(engine::GameObject* parent, const char* name, engine::Vector3 local,
                          engine::Vector2 size, int layer);

// A round icon button `diameter` wide: a face of the secondary button colour and its icon.
engine::Button* RoundButton(engine::GameObject* parent, const char* name, engine::Vector3 local,
                            const engine::Sprite* icon, float diameter, int layer, int order);

// The one close button of every card: a round face of the secondary button colour with a
// cross, `diameter` wide, its hit area a little larger for a thumb.
engine::Button* CloseButton(engine::GameObject* parent, const char* name, engine::Vector3 local,
                            float diameter, int layer, int order);

// A pill button of `width` by `height` with a label and an optional icon before it; `main`
// gives the accent face (the panel's first choice), otherwise the secondary face.
engine::Button* PillButton(engine::GameObject* parent, const char* name, engine::Vector3 local,
                           float width, float height, const std::string& text,
                           const engine::Sprite* icon, bool main, int layer, int order);

// A flat rounded rectangle of `size` with corners of `radius`, in the colour of `role`, centred
// on `local`: one box with rounded corners (a quarter disc in each corner, the rest filled), so
// it needs no texture of its own and its corners stay round and sharp at any size and shape.
engine::GameObject* Plate(engine::GameObject* parent, const char* name, engine::Vector3 local,
                          engine::Vector2 size, float radius, Role role, int order);

// The game's mark: a few board cells in the piece colours, `cell` world units each.
void Logo(engine::GameObject* parent, engine::Vector3 local, float cell, int order);

}  // namespace parts
