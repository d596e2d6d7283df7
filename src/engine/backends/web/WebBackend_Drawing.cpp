// Drawing the scene on the canvas: sprites, images, particles and text through the main
// camera, back to front, in the same order and geometry as the window.
#include <algorithm>
#include <cmath>

#include "WebBackendImpl.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace engine {

namespace {
constexpr float kCapHeight = 0.729f;  // cap height per em of DejaVu Sans, the game's font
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
  auto found = uploaded.find(&texture);
  if (found != uploaded.end() && found->second == texture.revision) return true;
  const std::uint32_t* pixels = texture.pixels.data();
  if (drawn) {
    // A texture drawn by code keeps no pixels: the page draws it once at its own size and lets
    // the canvas scale the copy, so the scratch pixels are only needed for the upload.
    drawnPixels.resize(expected);
    texture.drawAtSize(drawnPixels.data(), texture.width, texture.height);
    pixels = drawnPixels.data();
  }
  brixa_js_texture(reinterpret_cast<std::uintptr_t>(&texture), texture.width, texture.height,
                   pixels);
  uploaded[&texture] = texture.revision;
  return true;
}

void WebBackend::Impl::Collect(Behaviour* b) {
  DrawItem item{0, 0.0f, static_cast<int>(drawList.size()), Kind::Sprite, b, {}};
  if (auto* sd = dynamic_cast<SpriteDisplay*>(b)) {
    if (sd->sprite == nullptr || sd->sprite->texture == nullptr) return;
    item.order = sd->sortingOrder;
  } else if (auto* iw = dynamic_cast<ImageWidget*>(b)) {
    if (iw->fillAmount <= 0.0f) return;
    item.kind = Kind::Image;
    item.order = iw->sortingOrder;
  } else if (auto* pb = dynamic_cast<ParticleBurst*>(b)) {
    if (!pb->isPlaying()) return;
    item.kind = Kind::Particles;
    item.order = pb->sortingOrder;
  } else if (auto* tl = dynamic_cast<TextLabel*>(b)) {
    if (tl->text().empty()) return;
    item.kind = Kind::Text;
    item.order = tl->sortingOrder;
  } else {
    return;
  }
  item.position = b->gameObject()->position();
  item.z = item.position.z;
  drawList.push_back(item);
}

void WebBackend::Impl::DrawScene() {
  Camera* camera = Camera::main();
  const Color bg = camera != nullptr ? camera->backgroundColor : Color{0.0f, 0.0f, 0.0f, 1.0f};
  brixa_js_begin_frame(bg.r, bg.g, bg.b);
  ++framesDrawn;
  drawList.clear();  // keeps its capacity: no allocation once the scene has been seen
  if (camera != nullptr) {
    cameraPosition = camera->gameObject()->position();
    halfWidth = static_cast<float>(width) * 0.5f;
    halfHeight = static_cast<float>(height) * 0.5f;
    pixelsPerUnit =
        camera->orthographicSize > 0.0f ? halfHeight / camera->orthographicSize : halfHeight;
    ForEachLiveBehaviour([this](Behaviour* b) { Collect(b); });
    std::sort(drawList.begin(), drawList.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;  // further away first
      return a.sequence < b.sequence;
    });
    for (const DrawItem& item : drawList) {
      switch (item.kind) {
        case Kind::Sprite:
          DrawSprite(item);
          break;
        case Kind::Image:
          DrawImage(item);
          break;
        case Kind::Particles:
          DrawParticles(item);
          break;
        case Kind::Text:
          DrawText(item);
          break;
      }
    }
  }
  brixa_js_end_frame();
}

void WebBackend::Impl::DrawSprite(const DrawItem& item) {
  const auto& sd = static_cast<const SpriteDisplay&>(*item.what);
  const Sprite& sprite = *sd.sprite;
  if (sd.color.a <= 0.0f || !Upload(*sprite.texture)) return;
  const GameObject& go = *sd.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = sprite.worldWidth() * std::fabs(scale.x) * pixelsPerUnit;
  const float h = sprite.worldHeight() * std::fabs(scale.y) * pixelsPerUnit;
  // A negative scale mirrors the sprite in place.
  const BrixaWebTransform t =
      WebTransform(ToScreen(item.position), go.rotation().degrees, scale.x < 0.0f ? -1.0f : 1.0f,
                   scale.y < 0.0f ? -1.0f : 1.0f);
  brixa_js_draw(reinterpret_cast<std::uintptr_t>(sprite.texture), sprite.x, sprite.y, sprite.w,
                sprite.h, &t, -w * 0.5f, -h * 0.5f, w, h, sd.color.r, sd.color.g, sd.color.b,
                sd.color.a);
}

void WebBackend::Impl::DrawImage(const DrawItem& item) {
  const auto& iw = static_cast<const ImageWidget&>(*item.what);
  if (iw.color.a <= 0.0f) return;
  const GameObject& go = *iw.gameObject();
  const Vector3 scale = go.lossyScale();
  const float fill = std::min<float>(iw.fillAmount, 1.0f);
  const float w = iw.size.x * std::fabs(scale.x) * pixelsPerUnit;
  const float h = iw.size.y * std::fabs(scale.y) * pixelsPerUnit;
  const BrixaWebTransform t = WebTransform(ToScreen(item.position), go.rotation().degrees, 1, 1);
  std::uintptr_t texture = 0;  // none: a plain box of the colour
  int sx = 0, sy = 0, sw = 0, sh = 0;
  if (iw.sprite != nullptr && iw.sprite->texture != nullptr && Upload(*iw.sprite->texture)) {
    const Sprite& sp = *iw.sprite;
    texture = reinterpret_cast<std::uintptr_t>(sp.texture);
    sx = sp.x;
    sy = sp.y;
    sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(sp.w) * fill)));
    sh = sp.h;
  }
  // Filled from the left edge: the shown part keeps its place inside the full box.
  brixa_js_draw(texture, sx, sy, sw, sh, &t, -w * 0.5f, -h * 0.5f, w * fill, h, iw.color.r,
                iw.color.g, iw.color.b, iw.color.a);
}

void WebBackend::Impl::DrawParticles(const DrawItem& item) {
  const auto& pb = static_cast<const ParticleBurst&>(*item.what);
  std::uintptr_t texture = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  if (pb.sprite != nullptr && pb.sprite->texture != nullptr && Upload(*pb.sprite->texture)) {
    texture = reinterpret_cast<std::uintptr_t>(pb.sprite->texture);
    sx = pb.sprite->x;
    sy = pb.sprite->y;
    sw = pb.sprite->w;
    sh = pb.sprite->h;
  }
  const Vector3 scale = pb.gameObject()->lossyScale();
  const float side = pb.size * std::fabs(scale.x) * pixelsPerUnit;
  for (const ParticleBurst::Particle& p : pb.particles()) {
    if (p.age >= pb.lifetime) continue;
    const float alpha = pb.Alpha(p);
    if (alpha <= 0.0f) continue;
    const BrixaWebTransform t = WebTransform(ToScreen(p.position), p.spin * p.age, 1, 1);
    brixa_js_draw(texture, sx, sy, sw, sh, &t, -side * 0.5f, -side * 0.5f, side, side,
                  pb.startColor.r, pb.startColor.g, pb.startColor.b, alpha);
  }
}

void WebBackend::Impl::DrawText(const DrawItem& item) {
  const auto& label = static_cast<const TextLabel&>(*item.what);
  if (label.color.a <= 0.0f) return;
  // fontSize is the cap height in world units; the canvas is asked for pixels per em.
  const float em = label.fontSize * pixelsPerUnit / kCapHeight;
  if (!(em >= 1.0f)) return;
  const GameObject& go = *label.gameObject();
  const Vector3 scale = go.lossyScale();
  const BrixaWebTransform t = WebTransform(ToScreen(item.position), go.rotation().degrees,
                                           std::fabs(scale.x), std::fabs(scale.y));
  brixa_js_text(label.GetInstanceID(), label.revision(), label.text().c_str(),
                std::min(em, 1024.0f), label.bold ? 1 : 0, AlignCode(label.align), &t,
                label.color.r, label.color.g, label.color.b, label.color.a);
}

}  // namespace engine
