// Drawing the scene on the canvas: sprites, images, particles and text through the main
// camera, back to front, in the same order and geometry as the window.
#include <algorithm>
#include <cmath>

#include "WebBackendImpl.h"
#include "engine/DrawRevision.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/ParticleBurst.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace engine {

namespace {
// Cap height per em of the game's faces: Comfortaa Bold (bold labels) and Lato (the others).
constexpr float kCapHeightBold = 0.781f;
constexpr float kCapHeightRegular = 0.717f;
float CapHeight(const TextLabel& label) { return label.bold ? kCapHeightBold : kCapHeightRegular; }
constexpr float kPi = 3.14159265358979f;

int AlignCode(TextLabel::Align align) {
  switch (align) {
    case TextLabel::Align::Left:
      return 0;
    case TextLabel::Align::Right:
      return 2;
    case TextLabel::Align::Center:
      break;
  }
  return 1;
}

std::uintptr_t IdOf(const Texture& texture) { return reinterpret_cast<std::uintptr_t>(&texture); }
}  // namespace

BrixaWebTransform WebTransform(Vector2 anchor, float degrees, float scaleX, float scaleY) {
  // The screen's y axis points down, so the world's counter-clockwise turn is the canvas's
  // negative angle.
  const float radians = -degrees * kPi / 180.0f;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, anchor.x, anchor.y};
}

bool WebBackend::Impl::Upload(const Texture& texture) {
  const std::size_t expected =
      static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
  if (texture.width <= 0 || texture.height <= 0) return false;
  const bool drawn = texture.pixels.empty() && texture.drawAtSize;
  if (!drawn && texture.pixels.size() < expected) return false;
  PageTexture& page = uploaded[&texture];
  if (page.revision == texture.revision) return true;
  const std::uint32_t* pixels = texture.pixels.data();
  if (drawn) {
    // Kept between uses, so drawing again makes no allocation once the largest was drawn.
    drawnPixels.resize(expected);
    texture.drawAtSize(drawnPixels.data(), texture.width, texture.height);
    pixels = drawnPixels.data();
  }
  brixa_js_texture(IdOf(texture), 0, 0, texture.width, texture.height, pixels, drawn ? 1 : 0);
  page.revision = texture.revision;
  return true;
}

WebBackend::Impl::Source WebBackend::Impl::Fitted(const Sprite& sprite, float w, float h) {
  const Texture& texture = *sprite.texture;
  Source own{IdOf(texture), 0, 0, sprite.x, sprite.y, sprite.w, sprite.h};
  const int copyWidth = static_cast<int>(std::lround(w));
  const int copyHeight = static_cast<int>(std::lround(h));
  const bool whole =
      sprite.x == 0 && sprite.y == 0 && sprite.w == texture.width && sprite.h == texture.height;
  if (!texture.drawAtSize || !whole || !drawList.WorthASizedCopy(copyWidth, copyHeight) ||
      (copyWidth == texture.width && copyHeight == texture.height)) {
    if (!Upload(texture)) own.id = 0;
    return own;
  }
  PageTexture& page = uploaded[&texture];
  SizeEntry* entry = nullptr;
  for (SizeEntry& e : page.sizes) {
    if (e.width == copyWidth && e.height == copyHeight) entry = &e;
  }
  if (entry == nullptr) {
    entry = &*std::min_element(
        page.sizes.begin(), page.sizes.end(),
        [](const SizeEntry& a, const SizeEntry& b) { return a.lastAsked < b.lastAsked; });
    if (entry->revision >= 0) brixa_js_forget(IdOf(texture), entry->width, entry->height);
    *entry = {copyWidth, copyHeight, -1, frameNumber};
  }
  const bool heldSize = entry->lastAsked + 1 == frameNumber;
  entry->lastAsked = frameNumber;
  if (entry->revision != texture.revision) {
    // A texture seen for the first time is drawn at once at the size asked for: one picture
    // either way, and the first frame is sharp with no second one to follow.
    const bool onPage =
        page.revision >= 0 || std::any_of(page.sizes.begin(), page.sizes.end(),
                                          [](const SizeEntry& e) { return e.revision >= 0; });
    if (entry->revision < 0 && !heldSize && onPage) {
      // Drawn scaled this once; the next frame is drawn too, so that a size where an
      // animation stops is sharp even if nothing moves after it.
      sharpenNextFrame = true;
      if (!Upload(texture)) own.id = 0;
      return own;
    }
    drawnPixels.resize(static_cast<std::size_t>(copyWidth) * static_cast<std::size_t>(copyHeight));
    texture.drawAtSize(drawnPixels.data(), copyWidth, copyHeight);
    brixa_js_texture(IdOf(texture), copyWidth, copyHeight, copyWidth, copyHeight,
                     drawnPixels.data(), 1);
    entry->revision = texture.revision;
  }
  return {IdOf(texture), copyWidth, copyHeight, 0, 0, copyWidth, copyHeight};
}

void WebBackend::Impl::Release(const Texture& texture) {
  if (uploaded.erase(&texture) != 0) brixa_js_forget(IdOf(texture), 0, 0);
}

void WebBackend::Impl::DrawScene() {
  drewThisFrame = false;
  if (!redrawCheck.Begin(width, height)) return;
  drewThisFrame = true;
  ++framesDrawn;
  ++frameNumber;
  const bool seen = drawList.Collect(width, height);
  pixelsPerUnit = drawList.pixelsPerUnit();
  const Color bg = drawList.background();
  brixa_js_begin_frame(bg.r, bg.g, bg.b);
  sharpenNextFrame = false;
  if (seen) drawList.Paint(*this);
  brixa_js_end_frame();
  // Once per change: more sizes of one texture than it keeps would otherwise never rest.
  if (sharpenNextFrame && sharpenedRevision != DrawRevision::current()) {
    sharpenedRevision = DrawRevision::current();
    redrawCheck.Invalidate();
  }
}

void WebBackend::Impl::Draw(const Source& source, Vector2 anchor, float degrees, bool mirrorX,
                            bool mirrorY, float left, float top, float w, float h, Color color) {
  if (!(w > 0.0f) || !(h > 0.0f) || !(color.a > 0.0f)) return;
  BrixaWebTransform t{};
  if (degrees == 0.0f && !mirrorX && !mirrorY &&
      (source.id == 0 || (std::lround(w) == source.w && std::lround(h) == source.h))) {
    // Upright and unscaled (or a plain box): on whole pixels, so edges stay sharp.
    const float x0 = std::round(anchor.x + left);
    const float y0 = std::round(anchor.y + top);
    const float x1 = source.id == 0 ? std::round(anchor.x + left + w) : x0 + std::round(w);
    const float y1 = source.id == 0 ? std::round(anchor.y + top + h) : y0 + std::round(h);
    t = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    left = x0;
    top = y0;
    w = x1 - x0;
    h = y1 - y0;
  } else {
    t = WebTransform(anchor, degrees, mirrorX ? -1.0f : 1.0f, mirrorY ? -1.0f : 1.0f);
  }
  brixa_js_draw(source.id, source.copyWidth, source.copyHeight, source.x, source.y, source.w,
                source.h, &t, left, top, w, h, color.r, color.g, color.b, color.a);
}

void WebBackend::Impl::DrawSprite(const DrawItem& item) {
  const auto& sd = static_cast<const SpriteDisplay&>(*item.what);
  if (sd.color.a <= 0.0f) return;
  const GameObject& go = *sd.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = sd.sprite->worldWidth() * std::fabs(scale.x) * pixelsPerUnit;
  const float h = sd.sprite->worldHeight() * std::fabs(scale.y) * pixelsPerUnit;
  const Source source = Fitted(*sd.sprite, w, h);
  if (source.id == 0) return;
  // A negative scale mirrors the sprite in place.
  Draw(source, ToScreen(item.position), go.rotation().degrees, scale.x < 0.0f, scale.y < 0.0f,
       -w * 0.5f, -h * 0.5f, w, h, sd.color);
}

void WebBackend::Impl::DrawImage(const DrawItem& item) {
  const auto& iw = static_cast<const ImageWidget&>(*item.what);
  if (iw.color.a <= 0.0f) return;
  if (RoundedBoxParts parts{}; drawList.RoundedParts(item, parts)) {
    DrawRounded(parts, iw.color);
    return;
  }
  const GameObject& go = *iw.gameObject();
  const Vector3 scale = go.lossyScale();
  const float fill = std::min<float>(iw.fillAmount, 1.0f);
  const float w = iw.size.x * std::fabs(scale.x) * pixelsPerUnit;
  const float h = iw.size.y * std::fabs(scale.y) * pixelsPerUnit;
  Source source;  // none: a plain box of the colour
  if (iw.sprite != nullptr && iw.sprite->texture != nullptr) {
    source = Fitted(*iw.sprite, w, h);
    source.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(source.w) * fill)));
  }
  // Filled from the left edge: the shown part keeps its place inside the full box.
  Draw(source, ToScreen(item.position), go.rotation().degrees, false, false, -w * 0.5f, -h * 0.5f,
       w * fill, h, iw.color);
}

void WebBackend::Impl::DrawRounded(const RoundedBoxParts& parts, Color color) {
  const float side = parts.cornerSide;
  for (int i = 0; i < 4; ++i) {
    const Source source = Fitted(*parts.sprite[i], side, side);
    if (source.id == 0) continue;
    Draw(source, parts.corner[i], 0.0f, false, false, -side * 0.5f, -side * 0.5f, side, side,
         color);
  }
  for (const RoundedBoxParts::Rect& r : parts.band) {
    if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
    Draw(Source{}, {0.0f, 0.0f}, 0.0f, false, false, static_cast<float>(r.x0),
         static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0), static_cast<float>(r.y1 - r.y0),
         color);
  }
}

void WebBackend::Impl::DrawParticles(const DrawItem& item) {
  const auto& pb = static_cast<const ParticleBurst&>(*item.what);
  Source source;
  if (pb.sprite != nullptr && pb.sprite->texture != nullptr && Upload(*pb.sprite->texture)) {
    source = {
        IdOf(*pb.sprite->texture), 0, 0, pb.sprite->x, pb.sprite->y, pb.sprite->w, pb.sprite->h};
  }
  const Vector3 scale = pb.gameObject()->lossyScale();
  const float side = pb.size * std::fabs(scale.x) * pixelsPerUnit;
  for (const ParticleBurst::Particle& p : pb.particles()) {
    if (p.age >= pb.lifetime) continue;
    Color c = pb.startColor;
    c.a = pb.Alpha(p);
    Draw(source, ToScreen(p.position), p.spin * p.age, false, false, -side * 0.5f, -side * 0.5f,
         side, side, c);
  }
}

void WebBackend::Impl::DrawText(const DrawItem& item) {
  const auto& label = static_cast<const TextLabel&>(*item.what);
  if (label.color.a <= 0.0f) return;
  // fontSize is the cap height in world units; the canvas is asked for pixels per em.
  const float em = label.fontSize * pixelsPerUnit / CapHeight(label);
  if (!(em >= 1.0f)) return;
  const GameObject& go = *label.gameObject();
  const Vector3 scale = go.lossyScale();
  const BrixaWebTransform t = WebTransform(ToScreen(item.position), go.rotation().degrees,
                                           std::fabs(scale.x), std::fabs(scale.y));
  brixa_js_text(label.GetInstanceID(), label.revision(), label.text().c_str(),
                std::min(em, 1024.0f), label.bold ? 1 : 0, AlignCode(label.align),
                label.maxWidth * pixelsPerUnit, label.wrap ? 1 : 0, &t, label.color.r,
                label.color.g, label.color.b, label.color.a);
}

bool WebBackend::MeasureText(const TextLabel& label, float pixelsPerUnit, Vector2& size) {
  const float em = label.fontSize * pixelsPerUnit / CapHeight(label);
  if (!(em >= 1.0f) || label.text().empty()) return false;
  brixa_js_measure_text(label.text().c_str(), std::min(em, 1024.0f), label.bold ? 1 : 0,
                        label.maxWidth * pixelsPerUnit, label.wrap ? 1 : 0, &size.x, &size.y);
  return true;
}

}  // namespace engine
