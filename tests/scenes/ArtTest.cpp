#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/GeneratedArt.h"
#include "scenes/GeneratedSounds.h"
#include "scenes/Theme.h"

namespace {

using engine::Color;
using engine::Sprite;

struct Pixel {
  int r, g, b, a;
};

// A sprite's texture drawn at a size (its own when none is given).
struct Drawing {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

Drawing DrawAt(const Sprite* s, int width = 0, int height = 0) {
  Drawing d{width > 0 ? width : s->texture->width, height > 0 ? height : s->texture->height, {}};
  d.pixels.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
  s->texture->drawAtSize(d.pixels.data(), d.width, d.height);
  return d;
}

Pixel At(const Drawing& d, int x, int y) {
  const std::uint32_t v = d.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width) +
                                   static_cast<std::size_t>(x)];
  return {static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
          static_cast<int>((v >> 16) & 0xFFu), static_cast<int>(v >> 24)};
}

// ---- colour arithmetic (sRGB, D65)

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

using Rgb = std::array<double, 3>;  // linear
using Matrix = std::array<Rgb, 3>;

Rgb ToLinear(Color c) { return {Linear(c.r), Linear(c.g), Linear(c.b)}; }

double Luminance(Color c) {
  const Rgb l = ToLinear(c);
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

// WCAG 2 contrast ratio, 1 to 21.
double Contrast(Color a, Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a colour looks to someone with no L, M or S cones: Machado, Oliveira and Fernandes
// (2009), severity 1, applied to linear RGB.
const Matrix kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtan = {{{0.152286, 1.052583, -0.204868},
                         {0.114503, 0.786281, 0.107216},
                         {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeutan = {{{0.367322, 0.860646, -0.227968},
                         {0.280085, 0.672501, 0.047413},
                         {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritan = {{{1.255528, -0.076749, -0.178779},
                         {-0.078411, 0.930809, 0.147602},
                         {0.004733, 0.691367, 0.303900}}};
const std::array<const Matrix*, 4> kVisions = {&kNormal, &kProtan, &kDeutan, &kTritan};

Rgb Seen(Color c, const Matrix& m) {
  const Rgb l = ToLinear(c);
  Rgb out{};
  for (std::size_t i = 0; i < 3; ++i) {
    out[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
  }
  return out;
}

Rgb Lab(Rgb l) {
  const double x = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
  const double y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  const double z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIE76 colour difference; 2.3 is about the smallest difference anyone can see.
double DeltaE(Color a, Color b, const Matrix& vision) {
  const Rgb la = Lab(Seen(a, vision)), lb = Lab(Seen(b, vision));
  return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

double WorstDeltaE(Color a, Color b) {
  double worst = 1e9;
  for (const Matrix* v : kVisions) worst = std::min(worst, DeltaE(a, b, *v));
  return worst;
}

double HueDegrees(Color c) {
  const Rgb lab = Lab(ToLinear(c));
  return std::atan2(lab[2], lab[1]) * 180.0 / 3.14159265358979;
}

// ---- sprites

struct SpriteCase {
  const char* label;
  const Sprite* GameSprites::*field;
  int width, height;
  float worldWidth, worldHeight;
};

const SpriteCase kSprites[] = {
    {"cellA", &GameSprites::cellA, 128, 128, 1, 1},
    {"cellB", &GameSprites::cellB, 128, 128, 1, 1},
    {"cellDrop", &GameSprites::cellDrop, 128, 128, 1, 1},
    {"boxMark", &GameSprites::boxMark, 384, 384, 3, 3},
    {"particle", &GameSprites::particle, 32, 32, 0.25f, 0.25f},
    {"streak", &GameSprites::streak, 1152, 128, 9, 1},
    {"panel", &GameSprites::panel, 256, 256, 2, 2},
    {"panelWide", &GameSprites::panelWide, 512, 256, 4, 2},
    {"button", &GameSprites::button, 384, 128, 3, 1},
    {"pill", &GameSprites::pill, 384, 128, 3, 1},
    {"circle", &GameSprites::circle, 128, 128, 1, 1},
};

TEST(GeneratedArt, SpritesHaveTheirSizesAndAreMadeOnce) {
  const GameSprites sprites = MakeGameSprites();
  const GameSprites again = MakeGameSprites();
  for (const SpriteCase& c : kSprites) {
    SCOPED_TRACE(c.label);
    const Sprite* s = sprites.*c.field;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(again.*c.field, s) << "made once";
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, c.height);
    // Drawn on demand, at the size the window shows: nothing is kept before that.
    EXPECT_TRUE(s->texture->pixels.empty());
    ASSERT_TRUE(s->texture->drawAtSize);
    EXPECT_FLOAT_EQ(s->worldWidth(), c.worldWidth);
    EXPECT_FLOAT_EQ(s->worldHeight(), c.worldHeight);
  }
}

// At the design's size and at the sizes a window shows them (a phone's cells are smaller, a
// tall desktop window's larger).
TEST(GeneratedArt, ShapesAreClearAtTheCornersAndSolidInsideAtEverySize) {
  const GameSprites& sprites = MakeGameSprites();
  for (const float scale : {1.0f, 0.5f, 0.7f, 1.5f}) {
    for (const SpriteCase& c : kSprites) {
      SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(scale));
      const Sprite* s = sprites.*c.field;
      const int w = static_cast<int>(std::lround(static_cast<float>(c.width) * scale));
      const int h = static_cast<int>(std::lround(static_cast<float>(c.height) * scale));
      const Drawing d = DrawAt(s, w, h);
      for (auto [x, y] : {std::array{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        EXPECT_EQ(At(d, x, y).a, 0) << x << "," << y;
      }
      const Pixel centre = At(d, w / 2, h / 2);
      if (s == sprites.boxMark) {
        // A frame: hollow, with its line along the sprite's edge.
        EXPECT_EQ(centre.a, 0);
        EXPECT_GE(At(d, w / 2, 0).a, 250);
      } else {
        EXPECT_EQ(centre.a, 255);
      }
    }
    // The rounded corner of a cell is antialiased: some pixels there are only partly covered.
    const int side = static_cast<int>(std::lround(kCellPixels * scale));
    const Drawing cell = DrawAt(sprites.cellDrop, side, side);
    int partial = 0;
    for (int y = 0; y < side / 5; ++y) {
      for (int x = 0; x < side / 5; ++x) {
        const int a = At(cell, x, y).a;
        partial += (a > 0 && a < 255) ? 1 : 0;
      }
    }
    EXPECT_GT(partial, 5) << scale;
  }
}

// A plate's corner fills its square up to the plate's two outer edges (where the edge strips
// carry on) and is rounded off at the plate's own corner; each sprite for its own corner.
TEST(GeneratedArt, PlateCornersRoundTheirOwnCorner) {
  const GameSprites& sprites = MakeGameSprites();
  // The plate's outer corner of each sprite, and the inner corner, as pixel positions in a
  // 20 by 20 drawing.
  const struct {
    int corner;
    int outerX, outerY, innerX, innerY;
  } cases[] = {{0, 0, 0, 19, 19}, {1, 19, 0, 0, 19}, {2, 0, 19, 19, 0}, {3, 19, 19, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corner);
    const Drawing d = DrawAt(sprites.corner[c.corner], 20, 20);
    EXPECT_EQ(At(d, c.outerX, c.outerY).a, 0);
    EXPECT_EQ(At(d, c.innerX, c.innerY).a, 255);
    // Where the corner meets the edge strips: solid (to within the antialiasing of the curve's
    // last pixel) right up to the plate's edges.
    EXPECT_GE(At(d, c.innerX, c.outerY).a, 250);
    EXPECT_GE(At(d, c.outerX, c.innerY).a, 250);
  }
  EXPECT_EQ(At(DrawAt(sprites.square, 7, 5), 0, 0).a, 255);
}

TEST(GeneratedArt, DropCellIsLitFromTheTopLeft) {
  const Drawing s = DrawAt(MakeGameSprites().cellDrop);
  auto grey = [&](int x, int y) {
    const Pixel p = At(s, x, y);
    EXPECT_EQ(p.a, 255) << x << "," << y;
    return (p.r + p.g + p.b) / 3;
  };
  // Points inside the bevel band, half-way along each side.
  const int top = grey(64, 8), left = grey(8, 64), right = grey(119, 64), bottom = grey(64, 119);
  EXPECT_GT(std::min(top, left), std::max(right, bottom));
  // The lit edge is lighter than the face, the shaded edge darker, so a tint shows relief.
  const int face = grey(64, 64);
  EXPECT_GT(top, face);
  EXPECT_LT(bottom, face);
}

// ---- colours

TEST(Theme, PiecePaletteIsDistinctForEveryViewer) {
  const std::span<const Color> palette = PiecePalette();
  ASSERT_GE(palette.size(), 7u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    for (std::size_t j = i + 1; j < palette.size(); ++j) {
      SCOPED_TRACE(testing::Message() << "colours " << i << " and " << j);
      // Distinct hues in normal vision...
      double hue = std::fabs(HueDegrees(palette[i]) - HueDegrees(palette[j]));
      hue = std::min(hue, 360.0 - hue);
      EXPECT_GE(hue, 15.0);
      // ...and still clearly apart when red, green or blue cones are missing. Published
      // colour-blind-safe sets keep such pairs at roughly 10 to 20.
      EXPECT_GE(WorstDeltaE(palette[i], palette[j]), 10.0);
    }
  }
}

// A piece is a large, saturated, bevelled square on a neutral background: what makes it stand
// out is colour difference more than brightness alone, so each colour must be far from each
// background in CIELAB for every kind of viewer (25 is many times the smallest visible step).
// A floor on luminance contrast keeps every piece visible in greyscale too. (The 3:1 of WCAG
// for thin interface lines would rule out any yellow on a light background.)
TEST(Theme, PiecePaletteStandsOutOnBothBackgrounds) {
  for (const Theme* theme : {&LightTheme(), &DarkTheme()}) {
    for (std::size_t i = 0; i < PiecePalette().size(); ++i) {
      const Color c = PiecePalette()[i];
      SCOPED_TRACE(testing::Message() << (theme->isLight ? "light" : "dark") << " colour " << i);
      EXPECT_GE(WorstDeltaE(c, theme->background), 25.0);
      EXPECT_GE(WorstDeltaE(c, theme->boxShadeA), 25.0);
      EXPECT_GE(WorstDeltaE(c, theme->boxShadeB), 25.0);
      EXPECT_GE(Contrast(c, theme->background), 1.3);
    }
  }
}

TEST(Theme, TextIsReadableAndTheBoardIsConsistent) {
  for (const Theme* theme : {&LightTheme(), &DarkTheme()}) {
    SCOPED_TRACE(theme->isLight ? "light" : "dark");
    // WCAG 2: 4.5:1 for body text, 3:1 for large text and interface parts.
    EXPECT_GE(Contrast(theme->text, theme->background), 7.0);
    EXPECT_GE(Contrast(theme->text, theme->panel), 7.0);
    EXPECT_GE(Contrast(theme->textDim, theme->background), 4.5);
    EXPECT_GE(Contrast(theme->textDim, theme->panel), 4.5);
    EXPECT_GE(Contrast(theme->accentText, theme->accent), 4.5);
    EXPECT_GE(Contrast(theme->gold, theme->background), 2.0);
    // The two box shades can be told apart on the board.
    EXPECT_GE(DeltaE(theme->boxShadeA, theme->boxShadeB, kNormal), 3.0);
    // A cleared cell is reset to a white tint: the layout must tint cells the same way, or
    // cleared cells would look different from never-used ones.
    EXPECT_EQ(theme->boardColor, Color::White());
  }
  EXPECT_EQ(&ThemeFor(true), &LightTheme());
  EXPECT_EQ(&ThemeFor(false), &DarkTheme());
}

// ---- sounds

constexpr int kFullScale = 32767;

int Peak(const engine::AudioClip& clip) {
  int peak = 0;
  for (std::int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(GeneratedSounds, ClipsHaveTheirLengthsAndHeadroom) {
  const GameSounds sounds = MakeGameSounds();
  const GameSounds again = MakeGameSounds();
  for (const auto clip : {&GameSounds::drop, &GameSounds::clear, &GameSounds::deal,
                          &GameSounds::gameOver, &GameSounds::click, &GameSounds::music}) {
    ASSERT_NE(sounds.*clip, nullptr);
    EXPECT_EQ(again.*clip, sounds.*clip) << (sounds.*clip)->name() << " made once";
  }
  struct Case {
    const char* label;
    const engine::AudioClip* clip;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"drop", sounds.drop, 0.06f, 0.10f},   {"clear", sounds.clear, 0.30f, 0.40f},
      {"deal", sounds.deal, 0.12f, 0.18f},   {"gameOver", sounds.gameOver, 0.80f, 1.00f},
      {"click", sounds.click, 0.02f, 0.08f}, {"music", sounds.music, 8.0f, 16.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NE(c.clip, nullptr);
    EXPECT_GE(c.clip->length(), c.minSeconds);
    EXPECT_LE(c.clip->length(), c.maxSeconds);
    const int peak = Peak(*c.clip);
    EXPECT_LT(peak, kFullScale * 7 / 10);  // never near clipping
    EXPECT_GT(peak, kFullScale / 10);      // and clearly audible
  }
  // The music sits under the effects.
  EXPECT_LT(Peak(*sounds.music), Peak(*sounds.drop));
}

TEST(GeneratedSounds, MusicLoopsWithoutASeam) {
  const std::vector<std::int16_t>& s = MakeGameSounds().music->samples();
  const auto n = static_cast<long>(s.size());
  ASSERT_GT(n, 3);
  auto at = [&](long i) { return static_cast<int>(s[static_cast<std::size_t>((i % n + n) % n)]); };
  // The bend of the wave (second difference) where the end runs into the start must be no
  // sharper than anywhere inside the loop: a note cut at the end, or a jump, shows up here
  // many times over, while a smooth join does not.
  int sharpest = 0;
  for (long i = 1; i + 1 < n; ++i) {
    sharpest = std::max(sharpest, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
  }
  for (long i : {n - 1, n}) {
    EXPECT_LE(std::abs(at(i + 1) - 2 * at(i) + at(i - 1)), sharpest) << i;
  }
  EXPECT_LT(std::abs(s.front() - s.back()), kFullScale / 100);
}

}  // namespace
