#pragma once

#include <span>

#include "engine/Math.h"

// The colours of the game's two looks. The camera background is the only thing the light
// switch changes that the Parts name; the rest follows through ThemedColor. The board and the
// hand's tray are a dark slate in both looks (the light one sets them in a light room): a
// piece in the hand is white or greyed whatever its colour, and a placed piece shows any of
// the palette's colours, from yellow to a deep blue, so only a dark ground lets every one of
// them stand out from what is behind it by 3:1 or more.
struct Theme {
  bool isLight = true;

  engine::Color background;  // camera background (colorLightOn / colorLightOff)

  // Tint of the board cell template. White: a cleared cell is reset to a white tint, so the
  // box shades live in the cell sprites themselves and every empty cell looks the same
  // whether it was drawn by the layout or reset after a clear.
  engine::Color boardColor;
  // How an empty cell of each box shade looks (opaque; for anything that wants to echo the
  // board, e.g. a miniature).
  engine::Color boxShadeA;
  engine::Color boxShadeB;
  engine::Color boxMark;     // tint of the box frame sprite
  engine::Color boardPlate;  // the slate the board's cells sit on, seen in the gaps and rim
  engine::Color tray;        // the hand's tray, under the three pieces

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
// light page (the menu's logo) as well as on the dark board while keeping the lightness steps
// that tell the colours apart under red-green and blue-yellow colour-vision deficiencies.
std::span<const engine::Color> PiecePalette();

// Colour of the empty cells of the two box shades, baked into their sprites: opaque slate, the
// same in both themes. Dark enough that the palette's deepest colour (the blue) reaches 3:1
// against either, and far enough apart that the boxes still alternate.
inline constexpr engine::Color kEmptyCellShadeA{0x1B / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f};
inline constexpr engine::Color kEmptyCellShadeB{0x14 / 255.0f, 0x18 / 255.0f, 0x1F / 255.0f, 1.0f};

// `top` drawn over the opaque `below` with straight alpha.
constexpr engine::Color Over(engine::Color top, engine::Color below) {
  const float a = top.a;
  return {top.r * a + below.r * (1.0f - a), top.g * a + below.g * (1.0f - a),
          top.b * a + below.b * (1.0f - a), 1.0f};
}
