#pragma once

#include "engine/Behaviour.h"
#include "scenes/Theme.h"

// Marks what on its object takes a colour of the theme: the sprite's tint, the text's colour
// or the image's tint, whichever the object has. It paints itself with the active theme each
// time it comes to life, so copies of templates and objects back from the pool are always in
// the theme of the moment, and RepaintAll repaints the live ones when the theme changes.
class ThemedColor : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(ThemedColor)
  enum class Role {
    Background,
    Text,
    TextDim,
    Accent,
    AccentText,
    Gold,
    Panel,
    Button,
    Track,
    Overlay,
    BoxMark,
    BoardPlate,
    Tray,
  };
  Role role = Role::Text;

  static engine::Color ColorOf(const Theme& theme, Role role);
  // The theme that themed objects take: the one of the stored light switch.
  static const Theme& Active();
  // Paints every live themed object with the active theme (after the switch changed).
  static void RepaintAll();

  void Paint();
  void OnEnable() override { Paint(); }
};

// Adds the mark to an object (a template too) and paints it at once.
void Themed(engine::Behaviour* display, ThemedColor::Role role);
