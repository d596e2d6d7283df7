// Drawing the scene: sprites, images, particles and text through the main camera, back to
// front.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "SdlBackendImpl.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace engine {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

SDL_Texture* SdlBackend::Impl::Upload(const Texture& source) {
  UploadedTexture& up = textures[&source];
  if (up.texture != nullptr && up.revision == source.revision) return up.texture;
  const std::size_t expected =
      static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
  if (source.width <= 0 || source.height <= 0 || source.pixels.size() < expected) return nullptr;
  if (up.texture != nullptr) {
    int w = 0;
    int h = 0;
    SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    if (w != source.width || h != source.height) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
    }
  }
  if (up.texture == nullptr) {
    up.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   source.width, source.height);
    if (up.texture == nullptr) {
      up.revision = source.revision;  // do not retry every frame
      Log::Error("The texture " + source.name + " could not be made: " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(up.texture, nullptr, source.pixels.data(), source.width * 4);
  up.revision = source.revision;
  return up.texture;
}

void SdlBackend::Impl::FreeTextures() {
  for (auto& [source, up] : textures) {
    if (up.texture != nullptr) SDL_DestroyTexture(up.texture);
  }
  textures.clear();
  if (white != nullptr) SDL_DestroyTexture(white);
  white = nullptr;
}

void SdlBackend::Impl::MakeWhite() {
  if (white != nullptr) SDL_DestroyTexture(white);
  white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWhiteSide,
                            kWhiteSide);
  if (white == nullptr) return;
  std::uint32_t pixels[kWhiteSide * kWhiteSide];
  std::fill(std::begin(pixels), std::end(pixels), 0xFFFFFFFFu);
  SDL_UpdateTexture(white, nullptr, pixels, kWhiteSide * 4);
  SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
}

void SdlBackend::Impl::Collect(Behaviour* b) {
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

namespace {
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  template <class T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  }
};
}  // namespace

std::uint64_t SdlBackend::Impl::Signature(const Color& background) const {
  Fnv f;
  f.Add(background);
  f.Add(drawableWidth);
  f.Add(drawableHeight);
  f.Add(cameraPosition);
  f.Add(pixelsPerUnit);
  for (const DrawItem& item : drawList) {
    const GameObject& go = *item.what->gameObject();
    f.Add(item.what);
    f.Add(item.position);
    f.Add(go.rotation());
    f.Add(go.lossyScale());
    switch (item.kind) {
      case Kind::Sprite: {
        const auto& sd = static_cast<const SpriteDisplay&>(*item.what);
        f.Add(sd.sprite);
        f.Add(sd.sprite->texture->revision);
        f.Add(sd.color);
        break;
      }
      case Kind::Image: {
        const auto& iw = static_cast<const ImageWidget&>(*item.what);
        f.Add(iw.sprite);
        f.Add(iw.color);
        f.Add(iw.fillAmount);
        f.Add(iw.size);
        break;
      }
      case Kind::Particles:
        f.Add(frameNumber);  // particles move every frame
        break;
      case Kind::Text: {
        const auto& tl = static_cast<const TextLabel&>(*item.what);
        f.Add(tl.revision());
        f.Add(tl.color);
        f.Add(tl.fontSize);
        break;
      }
    }
  }
  return f.h;
}

void SdlBackend::Impl::DrawScene(bool force) {
  ++frameNumber;
  Camera* camera = Camera::main();
  const Color bg = camera != nullptr ? camera->backgroundColor : Color{0.0f, 0.0f, 0.0f, 1.0f};
  drawList.clear();  // keeps its capacity: no allocation once the scene has been seen
  if (camera != nullptr) {
    cameraPosition = camera->gameObject()->position();
    halfWidth = static_cast<float>(drawableWidth) * 0.5f;
    halfHeight = static_cast<float>(drawableHeight) * 0.5f;
    pixelsPerUnit =
        camera->orthographicSize > 0.0f ? halfHeight / camera->orthographicSize : halfHeight;
    ForEachLiveBehaviour([this](Behaviour* b) { Collect(b); });
    std::sort(drawList.begin(), drawList.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;  // further away first
      return a.sequence < b.sequence;
    });
  }
  const std::uint64_t signature = Signature(bg);
  if (!force && !redraw && signature == lastSignature) return;  // the screen already shows it
  lastSignature = signature;
  redraw = false;
  ++framesDrawn;

  SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
  SDL_RenderClear(renderer);
  drawn = true;
  if (camera == nullptr) return;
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
  // A label that has not been drawn for a while has most likely gone: let its text go.
  if (frameNumber % 300 == 0) {
    for (auto it = texts.begin(); it != texts.end();) {
      if (frameNumber - it->second.lastUsed > 300) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void SdlBackend::Impl::DrawQuad(SDL_Texture* texture, const SDL_Rect* source, Vector2 anchor,
                                float left, float top, float w, float h, float degrees, Color color,
                                SDL_RendererFlip flip) {
  if (texture == nullptr || w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
  SDL_SetTextureAlphaMod(texture, Channel(color.a));
  const SDL_FRect dst{anchor.x + left, anchor.y + top, w, h};
  const SDL_FPoint centre{-left, -top};
  // The screen's y axis points down, so the world's counter-clockwise is SDL's negative angle.
  SDL_RenderCopyExF(renderer, texture, source, &dst, -static_cast<double>(degrees), &centre, flip);
}

void SdlBackend::Impl::DrawSprite(const DrawItem& item) {
  const auto& sd = static_cast<const SpriteDisplay&>(*item.what);
  const Sprite& sprite = *sd.sprite;
  SDL_Texture* texture = Upload(*sprite.texture);
  if (texture == nullptr) return;
  const GameObject& go = *sd.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = sprite.worldWidth() * std::fabs(scale.x) * pixelsPerUnit;
  const float h = sprite.worldHeight() * std::fabs(scale.y) * pixelsPerUnit;
  const SDL_Rect source{sprite.x, sprite.y, sprite.w, sprite.h};
  const int flip =
      (scale.x < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0.0f ? SDL_FLIP_VERTICAL : 0);
  DrawQuad(texture, &source, ToScreen(item.position), -w * 0.5f, -h * 0.5f, w, h,
           go.rotation().degrees, sd.color, static_cast<SDL_RendererFlip>(flip));
}

void SdlBackend::Impl::DrawImage(const DrawItem& item) {
  const auto& iw = static_cast<const ImageWidget&>(*item.what);
  const GameObject& go = *iw.gameObject();
  const Vector3 scale = go.lossyScale();
  const float fill = std::min(iw.fillAmount, 1.0f);
  const float w = iw.size.x * std::fabs(scale.x) * pixelsPerUnit;
  const float h = iw.size.y * std::fabs(scale.y) * pixelsPerUnit;
  SDL_Texture* texture = white;
  SDL_Rect source{0, 0, kWhiteSide, kWhiteSide};
  if (iw.sprite != nullptr && iw.sprite->texture != nullptr) {
    texture = Upload(*iw.sprite->texture);
    const Sprite& sp = *iw.sprite;
    source = {sp.x, sp.y,
              std::max(1, static_cast<int>(std::lround(static_cast<float>(sp.w) * fill))), sp.h};
  }
  // Filled from the left edge: the shown part keeps its place inside the full box.
  DrawQuad(texture, &source, ToScreen(item.position), -w * 0.5f, -h * 0.5f, w * fill, h,
           go.rotation().degrees, iw.color);
}

void SdlBackend::Impl::DrawParticles(const DrawItem& item) {
  const auto& pb = static_cast<const ParticleBurst&>(*item.what);
  SDL_Texture* texture = white;
  SDL_Rect source{0, 0, kWhiteSide, kWhiteSide};
  if (pb.sprite != nullptr && pb.sprite->texture != nullptr) {
    texture = Upload(*pb.sprite->texture);
    source = {pb.sprite->x, pb.sprite->y, pb.sprite->w, pb.sprite->h};
  }
  const Vector3 scale = pb.gameObject()->lossyScale();
  const float side = pb.size * std::fabs(scale.x) * pixelsPerUnit;
  for (const ParticleBurst::Particle& p : pb.particles()) {
    if (p.age >= pb.lifetime) continue;
    Color c = pb.startColor;
    c.a = pb.Alpha(p);
    DrawQuad(texture, &source, ToScreen(p.position), -side * 0.5f, -side * 0.5f, side, side,
             p.spin * p.age, c);
  }
}

void SdlBackend::Impl::DrawText(const DrawItem& item) {
  const auto& label = static_cast<const TextLabel&>(*item.what);
  const int capIndex = label.bold ? 1 : 0;
  if (capHeight[capIndex] <= 0.0f && Font(label.bold, 64) == nullptr) return;
  // fontSize is the cap height in world units; the font is asked for points (pixels per em).
  const float pixels = label.fontSize * pixelsPerUnit / capHeight[capIndex];
  const int pointSize = std::clamp(static_cast<int>(std::lround(pixels)), 1, 1024);
  const CachedText* text = Text(label, pointSize);
  if (text == nullptr || text->texture == nullptr) return;
  const GameObject& go = *label.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = static_cast<float>(text->width) * std::fabs(scale.x);
  const float h = static_cast<float>(text->height) * std::fabs(scale.y);
  float left = -w * 0.5f;
  if (label.align == TextLabel::Align::Left) left = 0.0f;
  if (label.align == TextLabel::Align::Right) left = -w;
  DrawQuad(text->texture, nullptr, ToScreen(item.position), left, -h * 0.5f, w, h,
           go.rotation().degrees, label.color);
}

}  // namespace engine
