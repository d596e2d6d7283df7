/*
 * Turns a role into a colour of the theme in force and writes it to the displays on an object.
 * Themed and RepaintAll both end in Paint, which asks Active for the theme anew, so a changed
 * light switch shows only once something paints.
 */
#include "scenes/ThemedColor.h"

#include "common/DataManager.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

engine::Color ThemedColor::ColorOf(const Theme& theme, Role role) {
  switch (role) {
    case Role::Background:
      return theme.background;
    case Role::Text:
      return theme.text;
    case Role::TextDim:
      return theme.textDim;
    case Role::Accent:
      return theme.accent;
    case Role::AccentText:
      return theme.accentText;
    case Role::Gold:
      return theme.gold;
    case Role::Panel:
      return theme.panel;
    case Role::Button:
      return theme.button;
    case Role::Track:
      return theme.track;
    case Role::Overlay:
      return theme.overlay;
    case Role::BoxMark:
      return theme.boxMark;
    case Role::BoardPlate:
      return theme.boardPlate;
    case Role::Tray:
      return theme.tray;
  }
  // Reached only by a value outside the enum: every enumerator returns above.
  return theme.text;
}

const Theme& ThemedColor::Active() { return ThemeFor(DataManager::IsLightOn()); }

void ThemedColor::RepaintAll() {
  engine::ForEachLive<ThemedColor>([](ThemedColor* t) { t->Paint(); });
}

void ThemedColor::Paint() {
  const engine::Color color = ColorOf(Active(), role);
  engine::GameObject* o = gameObject();
  // Alpha is replaced too, so a fade set on a display is lost at the next paint.
  if (auto* sprite = o->GetComponent<engine::SpriteDisplay>()) sprite->color = color;
  if (auto* label = o->GetComponent<engine::TextLabel>()) label->color = color;
  if (auto* image = o->GetComponent<engine::ImageWidget>()) image->color = color;
}

void Themed(engine::Behaviour* display, ThemedColor::Role role) {
  engine::GameObject* o = display->gameObject();
  ThemedColor* mark = o->GetComponent<ThemedColor>();
  // An object keeps one mark: theming it again changes the role instead of adding a second mark
  // that would paint over the first.
  if (mark == nullptr) mark = o->AddComponent<ThemedColor>();
  mark->role = role;
  mark->Paint();
}
