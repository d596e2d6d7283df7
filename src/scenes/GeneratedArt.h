#pragma once

#include <algorithm>

#include "engine/Sprite.h"

// The game's sprites, drawn by code and kept for the whole process (the engine's asset store
// owns them). Every sprite has its own texture, drawn on demand at whatever size the window
// shows it (the sizes below are the design's); edges are antialiased from the exact distance
// to each shape's outline at that size, alpha is straight.
//
// All sprites use kArtPixelsPerUnit, so one board cell (kCellPixels wide) is one world unit
// at scale 1. Shapes marked "white" are drawn in white and grey so that a tint colours them.
struct GameSprites {
  // Empty board cells of the two box shades (spriteBoard, spriteBoard2): rounded squares of
  // opaque dark slate with a soft inner shade, the same in both themes untinted.
  // 128 x 128 px, 1 x 1 unit.
  const engine::Sprite* cellA = nullptr;
  const engine::Sprite* cellB = nullptr;
  // Filled and previewed cell (spriteDrop), white: rounded square with a lit top-left bevel,
  // a shaded bottom-right bevel and a soft highlight. 128 x 128 px, 1 x 1 unit.
  const engine::Sprite* cellDrop = nullptr;
  // Box mark, white: a thin rounded frame around a whole 3 x 3 box, placed on the box's
  // centre cell and scaled like a cell. Its line lies in the gap around the box's outer
  // cells, so it never covers a piece. 384 x 384 px, 3 x 3 units.
  const engine::Sprite* boxMark = nullptr;
  // Burst particle, white: small rounded square. 32 x 32 px, 0.25 x 0.25 units.
  const engine::Sprite* particle = nullptr;
  // Line-clear streak, white glow bar with soft ends: 9 cells long, 1 cell high.
  // 1152 x 128 px, 9 x 1 units (rotate by 90 degrees for a column).
  const engine::Sprite* streak = nullptr;
  // Panel and popup backgrounds, white rounded rectangles (square and 2:1).
  // 256 x 256 px (2 x 2 units) and 512 x 256 px (4 x 2 units).
  const engine::Sprite* panel = nullptr;
  const engine::Sprite* panelWide = nullptr;
  // Buttons, white with a darker bottom lip: rounded rectangle and pill (round ends), both
  // 384 x 128 px (3 x 1 units); round icon button 128 x 128 px (1 x 1 unit).
  const engine::Sprite* button = nullptr;
  const engine::Sprite* pill = nullptr;
  const engine::Sprite* circle = nullptr;
  // Plain shapes, white: a disc (128 x 128 px, 1 x 1 unit) and a thin bar with fully round
  // ends (464 x 32 px, 3.625 x 0.25 units), for the loading bar's track.
  const engine::Sprite* disc = nullptr;
  const engine::Sprite* bar = nullptr;
  // Rounded corners for flat plates, white: a quarter disc filling its square to the two
  // outer edges, one sprite per corner (top left, top right, bottom left, bottom right) so
  // that none is drawn mirrored. 64 x 64 px, 0.5 x 0.5 units. With them, a plain white
  // square of the same size for the plates' edges.
  const engine::Sprite* corner[4] = {};
  const engine::Sprite* square = nullptr;
};

// How much of a drawn pixel a shape covers, from the signed distance of the pixel's centre to
// the shape's outline in design pixels (negative inside): a ramp one drawn pixel wide, which
// matches box-filtered coverage on straight edges, so an edge stays equally soft at whatever
// size a design is drawn.
struct EdgeRamp {
  float drawnPerDesign = 1.0f;  // drawn pixels per design pixel
  // The ramp of a design of designW by designH pixels drawn at w by h.
  static EdgeRamp For(int designW, int designH, int w, int h) {
    const float sx = static_cast<float>(designW) / static_cast<float>(w);
    const float sy = static_cast<float>(designH) / static_cast<float>(h);
    return {2.0f / (sx + sy)};
  }
  float Coverage(float d) const { return std::clamp(0.5f - d * drawnPerDesign, 0.0f, 1.0f); }
};

inline constexpr int kCellPixels = 128;
inline constexpr float kArtPixelsPerUnit = 128.0f;

// Makes the sprites on the first call (their pixels are drawn only when asked for); later
// calls give the same ones, kept by the engine's asset store.
GameSprites MakeGameSprites();

// The few of them that the loading scene shows (the logo's cells, the bar and its round
// ends), the same sprites as MakeGameSprites', made alone so that the first scene makes
// nothing of the game's art before it is needed.
struct LoadingSprites {
  const engine::Sprite* cellDrop = nullptr;
  const engine::Sprite* disc = nullptr;
  const engine::Sprite* bar = nullptr;
};
LoadingSprites MakeLoadingSprites();

// A card's background for a card of `width` by `height` world units: the panel's white
// rounded rectangle drawn for that size, so that its corners are round arcs of one radius
// (kCardRadius) however tall or wide the card is. Its size in world units is the card's to
// within half a design pixel (parts::Card scales it to the card exactly). One sprite per size,
// kept with the other art and shared by every card of that size.
inline constexpr float kCardRadius = 0.59f;
const engine::Sprite* CardArt(float width, float height);
