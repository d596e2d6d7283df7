#pragma once

#include <span>

#include "engine/Math.h"

// The colours of the game's two looks. The camera background is the only thing the light
// switch changes while the game runs, so everything drawn on the board is made to read well
// on both backgrounds: the empty cells are see-through (they take the background's tone),
// and the tints below are the same in both themes wherever one value suits both.
struct Theme {
  bool isLight = true;

  engine::Color background;  // camera background (colorLightOn / colorLightOff)

  // Tint of the board cell template. White: a cleared cell is reset to a white tint, so the
  // box shades live in the cell sprites themselves and every empty cell looks the same
  // whether it was drawn by the layout or reset after a clear.
  engine::Color boardColor;
  // How an empty cell of each box shade looks on this background (opaque; for anything
  // that wants to echo the board, e.g. a miniature).
  engine::Color boxShadeA;
  engine::Color boxShadeB;
  engine::Color boxMark;  // tint of the box frame sprite

  engine::Color colorDrop;  // cells a dragged piece would fill: a see-through ghost
  engine::Color colorEat;   // cells the drop would clear: a bright highlight

  engine::Color text;        // main text: score, titles
  engine::Color textDim;     // labels, secondary text
  engine::Color accent;      // main buttons, progress bar fill
  engine::Color accentText;  // text on an accent face
  engine::Color gold;        // points, high score, streaks
  engine::Color panel;       // panels and popups
  engine::Color button;      // secondary buttons on a panel
  engine::Color track;       // empty part of a progress bar
  engine::Color overlay;     // see-through layer that dims the game behind a popup
};

const Theme& LightTheme();
const Theme& DarkTheme();
// The theme for the stored light switch.
const Theme& ThemeFor(bool lightOn);

// The piece colours, the same for both themes. Based on the Okabe-Ito colour-blind-safe
// qualitative palette (vermillion, orange, yellow, bluish green, sky blue, blue, reddish
// purple; black left out), each a little deepened or saturated so that it stands out on the
// light background as well as the dark one while keeping the lightness steps that tell the
// colours apart under red-green and blue-yellow colour-vision deficiencies.
std::span<const engine::Color> PiecePalette();

// Colour and opacity of the empty cells of the two box shades, baked into their sprites.
// See-through, so they are darker than the light background and lighter than the dark one.
inline constexpr engine::Color kEmptyCellShadeA{0.43f, 0.49f, 0.61f, 0.15f};
inline constexpr engine::Color kEmptyCellShadeB{0.43f, 0.49f, 0.61f, 0.24f};

// `top` drawn over the opaque `below` with straight alpha.
constexpr engine::Color Over(engine::Color top, engine::Color below) {
  const float a = top.a;
  return {top.r * a + below.r * (1.0f - a), top.g * a + below.g * (1.0f - a),
          top.b * a + below.b * (1.0f - a), 1.0f};
}
