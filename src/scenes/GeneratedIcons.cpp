/*
 * Draws white icons from signed distances, negative inside a shape and positive outside. The
 * helpers measure the distance from a point to one primitive. The lambdas in Build join those
 * distances, with min for a union, max for an intersection and max with a negated distance for a
 * hole, and then turn the result into alpha through EdgeRamp. Draw hands each lambda to a texture
 * that runs it once per pixel at the requested size, and registers the sprite by name, so repeated
 * calls share sprites.
 */
#include "scenes/GeneratedIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Assets.h"
#include "scenes/GeneratedArt.h"

namespace {

// The shape coordinates below are written for this square, so changing the number alone would not
// rescale them. At kArtPixelsPerUnit, 128 pixels make one world unit.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// The half extents hx and hy already include the corner radius r, so rounding never enlarges the
// box. With cx 46, hx 10 and r 5, the point x = 60 on the middle row gives qx = 9, and 9 - 5 = 4
// pixels outside the edge at 56.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r = 0.0f) {
  const float qx = std::fabs(x - cx) - hx + r;
  const float qy = std::fabs(y - cy) - hy + r;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A line from (ax, ay) to (bx, by) with round ends, `r` wide on each side.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // Clamping the projection to the ends is what makes them round. The two ends must differ, or
  // this divides by zero.
  const float h = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
  return std::hypot(px - dx * h, py - dy * h) - r;
}

// A triangle with corners a, b, c (any winding).
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto edge = [&](float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0;
    const float len = std::hypot(ex, ey);
    return ((x - x0) * ey - (y - y0) * ex) / len;
  };
  const float e0 = edge(ax, ay, bx, by), e1 = edge(bx, by, cx, cy), e2 = edge(cx, cy, ax, ay);
  // The sign of the cross product tells the winding. Multiplying by it makes inside negative for
  // either order of corners.
  const float sign = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0.0f ? 1.0f : -1.0f;
  // The largest of the three edge distances is exact beside an edge but too small beyond a corner,
  // so corners stay sharp.
  return std::max({e0 * sign, e1 * sign, e2 * sign});
}

// An arc of a ring around (cx, cy), from angle a0 to a1 (radians, y down), `r` wide.
float Arc(float x, float y, float cx, float cy, float radius, float a0, float a1, float r) {
  // atan2 gives -pi to pi, so the angle is lifted by whole turns until it is at least a0. For an
  // arc from -0.35 pi to 1.35 pi, a point at -0.5 pi becomes 1.5 pi and falls in the gap.
  float a = std::atan2(y - cy, x - cx);
  while (a < a0) a += 2.0f * kPi;
  if (a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - radius) - r;
  // In the gap the nearer end point counts, which gives the arc round ends.
  const float d0 = std::hypot(x - (cx + radius * std::cos(a0)), y - (cy + radius * std::sin(a0)));
  const float d1 = std::hypot(x - (cx + radius * std::cos(a1)), y - (cy + radius * std::sin(a1)));
  return std::min(d0, d1) - r;
}

// An arrow head at (x0, y0) pointing along angle `a`.
float Head(float x, float y, float x0, float y0, float a, float size) {
  const float fx = std::cos(a), fy = std::sin(a);
  const float lx = -fy, ly = fx;
  // The tip lies `size` ahead of (x0, y0) and the base 0.4 `size` behind it, reaching `size` to
  // each side, so the head overlaps the end of the line it sits on.
  return Triangle(x, y, x0 + fx * size, y0 + fy * size, x0 - fx * size * 0.4f + lx * size,
                  y0 - fy * size * 0.4f + ly * size, x0 - fx * size * 0.4f - lx * size,
                  y0 - fy * size * 0.4f - ly * size);
}

// An icon designed on a 128-pixel square and drawn at the size it covers on screen: `alpha`
// is given positions in design pixels and the edge ramp of the size drawn, so an edge stays
// one drawn pixel soft at any size. An icon of that name made before is given back as it is.
const engine::Sprite* Draw(const char* name,
                           std::function<float(float, float, const EdgeRamp&)> alpha) {
  // The name is the key, so two icons must not share one: the second would get the first's picture
  // and its `alpha` would be dropped.
  if (const engine::Sprite* made = engine::Assets::FindSprite(name)) return made;
  engine::Texture* texture = engine::Assets::CreateDrawnTexture(
      name, kSize, kSize, [alpha = std::move(alpha)](std::uint32_t* out, int w, int h) {
        const float sx = static_cast<float>(kSize) / static_cast<float>(w);
        const float sy = static_cast<float>(kSize) / static_cast<float>(h);
        const EdgeRamp edge = EdgeRamp::For(kSize, kSize, w, h);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            // Samples at pixel centres: at w = 64, sx is 2 and the first pixel reads design x = 1.
            // The clamp keeps the channel within 0 to 255 before it is shifted.
            const float a = Clamp01(alpha((static_cast<float>(x) + 0.5f) * sx,
                                          (static_cast<float>(y) + 0.5f) * sy, edge));
            const auto channel = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
            // Colour stays white even where alpha is zero, so only alpha shapes the edge.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                static_cast<std::size_t>(x)] = 0x00FFFFFFu | (channel << 24);
          }
        }
      });
  ++texture->revision;
  return engine::Assets::CreateSprite(name, texture, kArtPixelsPerUnit);
}

// Returns a distance, not coverage, so that both sound icons can merge it with their own marks
// before a single edge ramp.
float Speaker(float x, float y) {
  const float body = Box(x, y, 34, 64, 12, 14, 3);
  const float cone = Triangle(x, y, 36, 50, 64, 26, 64, 102);
  const float coneBox = Box(x, y, 52, 64, 14, 38);
  return std::min(body, std::max(cone, coneBox));
}

GameIcons Build() {
  GameIcons i;
  i.pause = Draw("icon.pause", [](float x, float y, const EdgeRamp& edge) {
    return edge.Coverage(std::min(Box(x, y, 46, 64, 10, 36, 5), Box(x, y, 82, 64, 10, 36, 5)));
  });
  i.play = Draw("icon.play", [](float x, float y, const EdgeRamp& edge) {
    // Adding 2 moves each edge inwards by two design pixels.
    return edge.Coverage(Triangle(x, y, 40, 24, 40, 104, 102, 64) + 2);
  });
  i.soundOn = Draw("icon.soundOn", [](float x, float y, const EdgeRamp& edge) {
    const float waves =
        std::min(Arc(x, y, 66, 64, 18, -0.9f, 0.9f, 5), Arc(x, y, 66, 64, 36, -0.9f, 0.9f, 5));
    return edge.Coverage(std::min(Speaker(x, y), waves));
  });
  i.close = Draw("icon.close", [](float x, float y, const EdgeRamp& edge) {
    return edge.Coverage(
        std::min(Segment(x, y, 38, 38, 90, 90, 9), Segment(x, y, 90, 38, 38, 90, 9)));
  });
  i.soundOff = Draw("icon.soundOff", [](float x, float y, const EdgeRamp& edge) {
    const float cross =
        std::min(Segment(x, y, 80, 50, 106, 78, 5), Segment(x, y, 106, 50, 80, 78, 5));
    return edge.Coverage(std::min(Speaker(x, y), cross));
  });
  i.lightOn = Draw("icon.lightOn", [](float x, float y, const EdgeRamp& edge) {
    float d = Circle(x, y, 64, 64, 20);
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * kPi / 4.0f;
      // Rays start at 32 with a radius of 5, so their round ends begin at 27 and leave a gap of 7
      // around the disc of radius 20.
      d = std::min(d, Segment(x, y, 64 + std::cos(a) * 32, 64 + std::sin(a) * 32,
                              64 + std::cos(a) * 44, 64 + std::sin(a) * 44, 5));
    }
    return edge.Coverage(d);
  });
  i.lightOff = Draw("icon.lightOff", [](float x, float y, const EdgeRamp& edge) {
    // A disc with a second disc cut out. At (84, 50) the first distance is about -11 and the
    // negated second is 32, so max gives 32: outside.
    return edge.Coverage(std::max(Circle(x, y, 62, 66, 38), -Circle(x, y, 84, 50, 32)));
  });
  i.newPieces = Draw("icon.newPieces", [](float x, float y, const EdgeRamp& edge) {
    const float top = Arc(x, y, 64, 64, 34, kPi * 1.05f, kPi * 1.85f, 6);
    const float bottom = Arc(x, y, 64, 64, 34, kPi * 0.05f, kPi * 0.85f, 6);
    // With y down, growing angles turn clockwise, so a quarter turn added to the arc's end angle
    // points the head along the direction of travel.
    const float h1 = Head(x, y, 64 + 34 * std::cos(kPi * 1.85f), 64 + 34 * std::sin(kPi * 1.85f),
                          kPi * 1.85f + kPi * 0.5f, 16);
    const float h2 = Head(x, y, 64 + 34 * std::cos(kPi * 0.85f), 64 + 34 * std::sin(kPi * 0.85f),
                          kPi * 0.85f + kPi * 0.5f, 16);
    return edge.Coverage(std::min({top, bottom, h1, h2}));
  });
  i.bomb = Draw("icon.bomb", [](float x, float y, const EdgeRamp& edge) {
    const float ball = Circle(x, y, 58, 74, 34);
    const float cap = Box(x, y, 80, 44, 9, 7, 2);
    const float fuse = Arc(x, y, 100, 40, 16, kPi * 1.0f, kPi * 1.6f, 3.5f);
    const float spark = Circle(x, y, 106, 24, 7);
    const float shine = Circle(x, y, 46, 62, 8);
    // The shine is subtracted as coverage rather than distance, so it leaves the ball at alpha
    // 0.45 there instead of cutting a hole.
    return edge.Coverage(std::min({ball, cap, fuse, spark})) - edge.Coverage(shine) * 0.55f;
  });
  i.home = Draw("icon.home", [](float x, float y, const EdgeRamp& edge) {
    const float roof = Triangle(x, y, 64, 18, 112, 62, 16, 62);
    const float body = Box(x, y, 64, 80, 32, 28, 4);
    const float door = Box(x, y, 64, 92, 9, 16, 3);
    // The door is cut after roof and body are joined; cut from one alone, the other could fill it
    // again.
    return edge.Coverage(std::max(std::min(roof, body), -door));
  });
  i.replay = Draw("icon.replay", [](float x, float y, const EdgeRamp& edge) {
    const float ring = Arc(x, y, 64, 66, 34, kPi * -0.35f, kPi * 1.35f, 7);
    // This head sits at the arc's start, so the quarter turn is subtracted and the arrow runs
    // anticlockwise.
    const float head = Head(x, y, 64 + 34 * std::cos(kPi * -0.35f),
                            66 + 34 * std::sin(kPi * -0.35f), kPi * -0.35f - kPi * 0.5f, 18);
    return edge.Coverage(std::min(ring, head));
  });
  i.star = Draw("icon.star", [](float x, float y, const EdgeRamp& edge) {
    // Five points, each a triangle on two corners of the inner pentagon, and the pentagon.
    constexpr float kOuter = 50.0f, kInner = 21.0f, kStep = 2.0f * kPi / 5.0f;
    // Starts far outside any shape, so the first min replaces it.
    float d = 1e9f;
    for (int k = 0; k < 5; ++k) {
      const float a = -kPi * 0.5f + static_cast<float>(k) * kStep;
      const float l = a - kStep * 0.5f, r = a + kStep * 0.5f;
      const float lx = 64 + std::cos(l) * kInner, ly = 68 + std::sin(l) * kInner;
      const float rx = 64 + std::cos(r) * kInner, ry = 68 + std::sin(r) * kInner;
      d = std::min(
          d, Triangle(x, y, 64 + std::cos(a) * kOuter, 68 + std::sin(a) * kOuter, lx, ly, rx, ry));
      // Growing the inner triangles by one pixel hides the seams. On an edge shared with a point
      // both distances would be 0, giving half coverage; -1 gives full coverage at design size.
      d = std::min(d, Triangle(x, y, 64, 68, lx, ly, rx, ry) - 1.0f);
    }
    return edge.Coverage(d);
  });
  i.video = Draw("icon.video", [](float x, float y, const EdgeRamp& edge) {
    const float frame = Box(x, y, 64, 64, 46, 34, 10);
    const float hole = Triangle(x, y, 54, 46, 54, 82, 84, 64);
    return edge.Coverage(std::max(frame, -hole));
  });
  i.calendar = Draw("icon.calendar", [](float x, float y, const EdgeRamp& edge) {
    const float page = Box(x, y, 64, 70, 44, 40, 10);
    const float inside = Box(x, y, 64, 80, 34, 22, 3);
    const float day = Box(x, y, 80, 84, 9, 8, 2);
    const float rings = std::min(Box(x, y, 44, 30, 5, 12, 4), Box(x, y, 84, 30, 5, 12, 4));
    // The day mark is joined after the page is hollowed out, or the hollow would erase it.
    return edge.Coverage(std::min({std::max(page, -inside), day, rings}));
  });
  return i;
}

}  // namespace

// Safe to call again for the same pointers, since Draw looks up each name before making anything.
GameIcons MakeGameIcons() { return Build(); }
