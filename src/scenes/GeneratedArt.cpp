#include "scenes/GeneratedArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "scenes/Theme.h"

namespace {

struct Rgba {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

constexpr Rgba Grey(float v, float a) { return {v, v, v, a}; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Smoothstep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

std::uint32_t Channel(float v) { return static_cast<std::uint32_t>(Clamp01(v) * 255.0f + 0.5f); }

// Memory order R, G, B, A.
std::uint32_t Pack(Rgba c) {
  return Channel(c.r) | (Channel(c.g) << 8) | (Channel(c.b) << 16) | (Channel(c.a) << 24);
}

// Signed distance in pixels from a point to the outline of a rounded rectangle (negative
// inside), with the outward normal of the nearest edge. Inside a straight side the normal is
// that side's; the two sides meet on the diagonal, which gives the bevels a mitred corner.
struct Edge {
  float d;
  float nx, ny;
};

Edge RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float radius) {
  radius = std::min({radius, hx, hy});
  const float ax = std::fabs(px - cx);
  const float ay = std::fabs(py - cy);
  const float sx = px < cx ? -1.0f : 1.0f;
  const float sy = py < cy ? -1.0f : 1.0f;
  const float qx = ax - (hx - radius);
  const float qy = ay - (hy - radius);
  if (qx > 0.0f && qy > 0.0f) {
    const float len = std::sqrt(qx * qx + qy * qy);
    return {len - radius, sx * qx / len, sy * qy / len};
  }
  if (qx > qy) return {qx - radius, sx, 0.0f};
  return {qy - radius, 0.0f, sy};
}

// A sprite whose texture is drawn on demand at any size: the shade is given positions in the
// design's pixels (width by height), whatever the size asked for, and the edge ramp of that
// size. A sprite of that name made before is given back as it is.
template <class Shade>
const engine::Sprite* Draw(const char* name, int width, int height, Shade shade,
                           float pixelsPerUnit = kArtPixelsPerUnit) {
  if (const engine::Sprite* made = engine::Assets::FindSprite(name)) return made;
  engine::Texture* texture = engine::Assets::CreateDrawnTexture(
      name, width, height, [width, height, shade](std::uint32_t* out, int w, int h) {
        const float sx = static_cast<float>(width) / static_cast<float>(w);
        const float sy = static_cast<float>(height) / static_cast<float>(h);
        const EdgeRamp edge = EdgeRamp::For(width, height, w, h);
        for (int y = 0; y < h; ++y) {
          const float py = (static_cast<float>(y) + 0.5f) * sy;
          for (int x = 0; x < w; ++x) {
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)] =
                Pack(shade((static_cast<float>(x) + 0.5f) * sx, py, edge));
          }
        }
      });
  ++texture->revision;
  return engine::Assets::CreateSprite(name, texture, pixelsPerUnit);
}

// Cell geometry shared by the empty and the filled cells, so a piece covers exactly the
// slot it fills. The margin leaves a gap of 2 x 4 px between neighbouring cells.
constexpr float kCellCentre = kCellPixels * 0.5f;
constexpr float kCellMargin = 4.0f;
constexpr float kCellHalf = kCellCentre - kCellMargin;
constexpr float kCellRadius = 18.0f;

// Light falls from the upper left, more from above than from the side (image y points down).
constexpr float kLightX = -0.45f;
constexpr float kLightY = -0.893f;

float Lit(const Edge& e) { return e.nx * kLightX + e.ny * kLightY; }

Rgba EmptyCell(float x, float y, engine::Color shade, const EdgeRamp& edge) {
  const Edge e = RoundedBox(x, y, kCellCentre, kCellCentre, kCellHalf, kCellHalf, kCellRadius);
  const float depth = std::max(0.0f, -e.d);
  const float k = Lit(e);
  // A slot sunk into the board: its upper-left inner edge in shadow, its lower-right inner
  // edge catching a little light; the middle, where a piece's colour is judged against it,
  // keeps the plain shade.
  const float shadow = (1.0f - Smoothstep(0.0f, 11.0f, depth)) * std::max(0.0f, k);
  const float light = (1.0f - Smoothstep(0.0f, 5.0f, depth)) * std::max(0.0f, -k);
  const float dark = 1.0f - 0.55f * shadow;
  const float lift = 0.10f * light;
  return {Mix(shade.r * dark, 1.0f, lift), Mix(shade.g * dark, 1.0f, lift),
          Mix(shade.b * dark, 1.0f, lift), shade.a * edge.Coverage(e.d)};
}

Rgba DropCell(float x, float y, const EdgeRamp& edge) {
  const Edge e = RoundedBox(x, y, kCellCentre, kCellCentre, kCellHalf, kCellHalf, kCellRadius);
  const float depth = std::max(0.0f, -e.d);
  const float k = Lit(e);

  // Face: a gentle top-to-bottom fall-off and a soft highlight towards the upper left. The
  // face is nearly white, so that a tint shows almost at full strength (a greyed piece stays
  // light enough to read on the dark tray), and a little below it so that the lit bevel is
  // still lighter once tinted.
  const float top = kCellCentre - kCellHalf;
  const float fall = (y - top) / (2.0f * kCellHalf);
  const float hx = (x - 46.0f) / 38.0f;
  const float hy = (y - 36.0f) / 24.0f;
  const float highlight = 0.05f * std::exp(-2.0f * (hx * hx + hy * hy));
  const float face = std::min(1.0f, 0.995f - 0.045f * fall + highlight);

  // Bevel: lit on the upper left, shaded on the lower right, with a crisp inner step.
  constexpr float kFace = 0.90f;
  const float bevel = k >= 0.0f ? kFace + 0.112f * k : kFace + 0.32f * k;
  const float band = 1.0f - Smoothstep(8.0f, 10.5f, depth);
  // A hairline just inside the outline keeps light colours crisp on the light background.
  const float rim = 1.0f - 0.12f * (1.0f - Smoothstep(0.0f, 1.8f, depth));
  const float v = Mix(face, bevel, band) * rim;
  return Grey(v, edge.Coverage(e.d));
}

Rgba BoxFrame(float x, float y, const EdgeRamp& edge) {
  // The frame's outer edge is the box's outline and its corner arcs share their centres with
  // the corner arcs of the box's outer cells; the line stays inside the 4 px cell margin.
  constexpr float kSize = 3.0f * kCellPixels;
  constexpr float kLine = 2.0f;
  const Edge e =
      RoundedBox(x, y, kSize * 0.5f, kSize * 0.5f, kSize * 0.5f, kSize * 0.5f, kCellRadius + 4.0f);
  return Grey(1.0f, edge.Coverage(e.d) - edge.Coverage(e.d + kLine));
}

Rgba Particle(float x, float y, const EdgeRamp& edge) {
  const Edge e = RoundedBox(x, y, 16.0f, 16.0f, 14.0f, 14.0f, 5.0f);
  return Grey(1.0f - 0.10f * Clamp01((y - 2.0f) / 28.0f), edge.Coverage(e.d));
}

// A white shape with a darker lip along its bottom, as a pressable button.
Rgba Button(float x, float y, float w, float h, float radius, float lip, const EdgeRamp& edge) {
  const Edge outer = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1.0f, h * 0.5f - 1.0f, radius);
  const Edge face = RoundedBox(x, y, w * 0.5f, h * 0.5f - lip * 0.5f, w * 0.5f - 1.0f,
                               h * 0.5f - 1.0f - lip * 0.5f, radius);
  const float shade = 1.0f - 0.06f * Clamp01(y / h);
  return Grey(Mix(0.78f, shade, edge.Coverage(face.d)), edge.Coverage(outer.d));
}

Rgba Panel(float x, float y, float w, float h, float radius, const EdgeRamp& edge) {
  const Edge e = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1.0f, h * 0.5f - 1.0f, radius);
  return Grey(1.0f - 0.03f * Clamp01(y / h), edge.Coverage(e.d));
}

// A soft glow bar: bright core, wide halo, both reaching zero at the sprite's edges; the ends
// fade out over the outer cells. Separable, so each profile is computed once.
const engine::Sprite* DrawStreak() {
  if (const engine::Sprite* made = engine::Assets::FindSprite("brixa.streak")) return made;
  constexpr int kW = 9 * kCellPixels;
  constexpr int kH = kCellPixels;
  std::vector<float> across(kH), along(kW);
  for (int y = 0; y < kH; ++y) {
    const float dy = std::fabs(static_cast<float>(y) + 0.5f - kH * 0.5f);
    const float u = dy / (kH * 0.5f);
    const float window = (1.0f - u * u) * (1.0f - u * u);
    const float core = std::exp(-dy * dy / (2.0f * 9.0f * 9.0f));
    const float halo = std::exp(-dy * dy / (2.0f * 26.0f * 26.0f));
    across[static_cast<std::size_t>(y)] = (0.95f * core + 0.45f * halo) * window;
  }
  for (int x = 0; x < kW; ++x) {
    const float fromEnd =
        std::min(static_cast<float>(x) + 0.5f, kW - (static_cast<float>(x) + 0.5f));
    along[static_cast<std::size_t>(x)] = Smoothstep(0.0f, 1.6f * kCellPixels, fromEnd);
  }
  return Draw("brixa.streak", kW, kH, [across, along](float x, float y, const EdgeRamp&) {
    const auto at = [](const std::vector<float>& profile, float p) {
      const auto i = static_cast<std::size_t>(std::max(0.0f, p));
      return profile[std::min(i, profile.size() - 1)];
    };
    return Grey(1.0f, Clamp01(at(across, y) * at(along, x)));
  });
}

// The sprites that the loading scene shows too, made on their own for it.
const engine::Sprite* CellDropSprite() {
  return Draw("brixa.cellDrop", kCellPixels, kCellPixels, DropCell);
}

const engine::Sprite* DiscSprite() {
  return Draw("brixa.disc", 128, 128, [](float x, float y, const EdgeRamp& edge) {
    return Grey(1.0f, edge.Coverage(RoundedBox(x, y, 64, 64, 63, 63, 63).d));
  });
}

const engine::Sprite* BarSprite() {
  return Draw("brixa.bar", 464, 32, [](float x, float y, const EdgeRamp& edge) {
    return Grey(1.0f, edge.Coverage(RoundedBox(x, y, 232, 16, 231, 15, 15).d));
  });
}

GameSprites Build() {
  GameSprites s;
  constexpr int kCell = kCellPixels;
  s.cellA = Draw("brixa.cellA", kCell, kCell, [](float x, float y, const EdgeRamp& edge) {
    return EmptyCell(x, y, kEmptyCellShadeA, edge);
  });
  s.cellB = Draw("brixa.cellB", kCell, kCell, [](float x, float y, const EdgeRamp& edge) {
    return EmptyCell(x, y, kEmptyCellShadeB, edge);
  });
  s.cellDrop = CellDropSprite();
  s.boxMark = Draw("brixa.boxMark", 3 * kCell, 3 * kCell, BoxFrame);
  s.particle = Draw("brixa.particle", 32, 32, Particle);
  s.streak = DrawStreak();
  s.panel = Draw("brixa.panel", 256, 256, [](float x, float y, const EdgeRamp& edge) {
    return Panel(x, y, 256, 256, 36, edge);
  });
  s.panelWide = Draw("brixa.panelWide", 512, 256, [](float x, float y, const EdgeRamp& edge) {
    return Panel(x, y, 512, 256, 36, edge);
  });
  s.button = Draw("brixa.button", 384, 128, [](float x, float y, const EdgeRamp& edge) {
    return Button(x, y, 384, 128, 30, 8, edge);
  });
  s.pill = Draw("brixa.pill", 384, 128, [](float x, float y, const EdgeRamp& edge) {
    return Button(x, y, 384, 128, 63, 8, edge);
  });
  s.circle = Draw("brixa.circle", 128, 128, [](float x, float y, const EdgeRamp& edge) {
    return Button(x, y, 128, 128, 63, 7, edge);
  });
  s.disc = DiscSprite();
  s.bar = BarSprite();
  // The quarter disc's centre is the square's inner corner: (64, 64) for the top left.
  static constexpr const char* kCornerNames[4] = {"brixa.cornerTL", "brixa.cornerTR",
                                                  "brixa.cornerBL", "brixa.cornerBR"};
  for (int i = 0; i < 4; ++i) {
    const float cx = (i % 2 == 0) ? 64.0f : 0.0f;
    const float cy = (i / 2 == 0) ? 64.0f : 0.0f;
    s.corner[i] = Draw(kCornerNames[i], 64, 64, [cx, cy](float x, float y, const EdgeRamp& edge) {
      return Grey(1.0f, edge.Coverage(std::hypot(x - cx, y - cy) - 64.0f));
    });
  }
  s.square =
      Draw("brixa.square", 64, 64, [](float, float, const EdgeRamp&) { return Grey(1.0f, 1.0f); });
  return s;
}

}  // namespace

GameSprites MakeGameSprites() { return Build(); }

LoadingSprites MakeLoadingSprites() { return {CellDropSprite(), DiscSprite(), BarSprite()}; }

const engine::Sprite* CardArt(float width, float height) {
  // Sizes are named to the hundredth of a unit: the cards' sizes are the scene's constants.
  const auto hundredths = [](float v) { return std::to_string(std::lround(v * 100.0f)); };
  const std::string name = "brixa.card." + hundredths(width) + "x" + hundredths(height);
  if (const engine::Sprite* made = engine::Assets::FindSprite(name)) return made;
  // The design's size keeps the longer side at 256 px, as the square panel's; the window draws
  // it again at the size it shows, where the scale is the same both ways.
  const float pixelsPerUnit = 256.0f / std::max({width, height, 0.01f});
  const int w = std::max(1, static_cast<int>(std::lround(width * pixelsPerUnit)));
  const int h = std::max(1, static_cast<int>(std::lround(height * pixelsPerUnit)));
  const float radius = kCardRadius * pixelsPerUnit;
  return Draw(
      name.c_str(), w, h,
      [w, h, radius](float x, float y, const EdgeRamp& edge) {
        return Panel(x, y, static_cast<float>(w), static_cast<float>(h), radius, edge);
      },
      pixelsPerUnit);
}
