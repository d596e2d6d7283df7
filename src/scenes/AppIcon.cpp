#include "scenes/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "scenes/GeneratedArt.h"
#include "scenes/Theme.h"

namespace {

struct Rgba {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

Rgba Unpack(std::uint32_t p) {
  return {static_cast<float>(p & 0xFFu) / 255.0f, static_cast<float>((p >> 8) & 0xFFu) / 255.0f,
          static_cast<float>((p >> 16) & 0xFFu) / 255.0f,
          static_cast<float>((p >> 24) & 0xFFu) / 255.0f};
}

std::uint32_t Channel(float v) {
  return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::uint32_t Pack(Rgba c) {
  return Channel(c.r) | (Channel(c.g) << 8) | (Channel(c.b) << 16) | (Channel(c.a) << 24);
}

// `top` over `below`, both with straight alpha.
Rgba Over(Rgba top, Rgba below) {
  const float a = top.a + below.a * (1.0f - top.a);
  if (a <= 0.0f) return {};
  const auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1.0f - top.a)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

// Share of the pixel at (x, y) inside a rounded square of side `side` at the origin.
float RoundedSquareCoverage(float x, float y, float side, float radius) {
  const float h = side * 0.5f;
  const float qx = std::fabs(x - h) - (h - radius);
  const float qy = std::fabs(y - h) - (h - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Palette indices of the box's cells, rows from the top; -1 is the empty cell. Three pieces
// fitted together, with the gap a fourth would fill.
constexpr std::array<int, 9> kCells = {4, 4, 1, 4, -1, 1, 2, 2, 1};

// A cell sprite drawn at `px` pixels and laid over the icon with its top-left at (left, top),
// multiplied by `tint`.
void LayCell(std::vector<std::uint32_t>& icon, int size, const engine::Sprite& sprite, int left,
             int top, int px, engine::Color tint) {
  std::vector<std::uint32_t> cell(static_cast<std::size_t>(px) * static_cast<std::size_t>(px));
  sprite.texture->drawAtSize(cell.data(), px, px);
  for (int y = 0; y < px; ++y) {
    for (int x = 0; x < px; ++x) {
      const int ix = left + x, iy = top + y;
      if (ix < 0 || iy < 0 || ix >= size || iy >= size) continue;
      Rgba c = Unpack(cell[static_cast<std::size_t>(y * px + x)]);
      c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
      std::uint32_t& out = icon[static_cast<std::size_t>(iy * size + ix)];
      out = Pack(Over(c, Unpack(out)));
    }
  }
}

}  // namespace

engine::Image DrawAppIcon(int size, bool maskable) {
  const GameSprites& sprites = MakeGameSprites();
  const engine::Color bg = DarkTheme().background;
  const float side = static_cast<float>(size);

  engine::Image image;
  image.width = size;
  image.height = size;
  image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  const float radius = side * 0.22f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float cover = maskable
                              ? 1.0f
                              : RoundedSquareCoverage(static_cast<float>(x) + 0.5f,
                                                      static_cast<float>(y) + 0.5f, side, radius);
      image.pixels[static_cast<std::size_t>(y * size + x)] = Pack({bg.r, bg.g, bg.b, cover});
    }
  }

  // The box's side: within the safe circle (diameter 0.8 of the side) for a maskable icon,
  // most of the rounded square otherwise. Cells are whole pixels so their edges stay crisp.
  const float box = maskable ? side * 0.54f : side * 0.74f;
  const int cell = std::max(2, static_cast<int>(std::floor(box / 3.0f)));
  const int origin = (size - 3 * cell) / 2;
  const std::span<const engine::Color> palette = PiecePalette();
  for (int i = 0; i < 9; ++i) {
    const int left = origin + (i % 3) * cell;
    const int top = origin + (i / 3) * cell;
    const int colour = kCells[static_cast<std::size_t>(i)];
    if (colour < 0) {
      LayCell(image.pixels, size, *sprites.cellB, left, top, cell, engine::Color::White());
    } else {
      LayCell(image.pixels, size, *sprites.cellDrop, left, top, cell,
              palette[static_cast<std::size_t>(colour) % palette.size()]);
    }
  }
  return image;
}

std::string WebAppManifest() {
  const auto hex = [](engine::Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(Channel(c.r)),
                  static_cast<unsigned>(Channel(c.g)), static_cast<unsigned>(Channel(c.b)));
    return std::string(text);
  };
  // A fresh game starts in the light theme: the splash and the bars match its background.
  const std::string background = hex(LightTheme().background);
  return "{\n"
         "  \"name\": \"brixa\",\n"
         "  \"short_name\": \"brixa\",\n"
         "  \"description\": \"A block puzzle: fill rows, columns and boxes of a 9 by 9 board.\",\n"
         "  \"id\": \"./\",\n"
         "  \"start_url\": \"./\",\n"
         "  \"scope\": \"./\",\n"
         "  \"display\": \"standalone\",\n"
         "  \"orientation\": \"portrait\",\n"
         "  \"background_color\": \"" +
         background +
         "\",\n"
         "  \"theme_color\": \"" +
         background +
         "\",\n"
         "  \"categories\": [\"games\"],\n"
         "  \"icons\": [\n"
         "    {\"src\": \"icon-192.png\", \"sizes\": \"192x192\", \"type\": \"image/png\", "
         "\"purpose\": \"any\"},\n"
         "    {\"src\": \"icon-512.png\", \"sizes\": \"512x512\", \"type\": \"image/png\", "
         "\"purpose\": \"any\"},\n"
         "    {\"src\": \"icon-maskable-512.png\", \"sizes\": \"512x512\", \"type\": "
         "\"image/png\", \"purpose\": \"maskable\"}\n"
         "  ]\n"
         "}\n";
}
