// Drawing the scene: sprites, images, particles and text through the main camera, back to
// front.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "SdlBackendImpl.h"
#include "engine/DrawRevision.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

namespace engine {

namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

SDL_Texture* SdlBackend::Impl::MakeTexture(const Texture& source, int width, int height,
                                           std::uint32_t tint) {
  const std::uint32_t* pixels = nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (width <= 0 || height <= 0) return nullptr;
  if (width == source.width && height == source.height && source.pixels.size() >= count) {
    pixels = source.pixels.data();
  } else if (source.drawAtSize) {
    // Kept between uses: textures are drawn again only when the window's size changes.
    drawnPixels.resize(count);
    source.drawAtSize(drawnPixels.data(), width, height);
    pixels = drawnPixels.data();
  } else {
    return nullptr;
  }
  // The software renderer blends a texture of the window's own layout (ARGB) with its fast
  // blitters, and one of another layout with slow generic ones: it gets ARGB.
  const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    Log::Error("The texture " + source.name + " could not be made: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (format == SDL_PIXELFORMAT_RGBA32 && tint == 0xFFFFFFFFu) {
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    return texture;
  }
  // The drawn pixels are reused, a texture's own are copied.
  if (pixels != drawnPixels.data()) drawnPixels.assign(pixels, pixels + count);
  if (tint != 0xFFFFFFFFu) {
    // As the blitters tint: each channel times the tint's, over 255, rounded down.
    const std::uint32_t m[4] = {tint & 0xFFu, (tint >> 8) & 0xFFu, (tint >> 16) & 0xFFu,
                                tint >> 24};
    for (std::uint32_t& p : drawnPixels) {
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        out |= (((p >> (8 * c)) & 0xFFu) * m[c] / 255u) << (8 * c);
      }
      p = out;
    }
  }
  if (format != SDL_PIXELFORMAT_RGBA32) {
    for (std::uint32_t& p : drawnPixels) {  // red and blue change places
      p = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
  }
  SDL_UpdateTexture(texture, nullptr, drawnPixels.data(), width * 4);
  return texture;
}

SDL_Texture* SdlBackend::Impl::Upload(const Texture& source) {
  UploadedTexture& up = textures[&source];
  up.usedAt = frameTicks;
  if (up.revision == source.revision) return up.texture;  // a failure is not retried
  if (up.texture != nullptr) SDL_DestroyTexture(up.texture);
  up.texture = MakeTexture(source, source.width, source.height);
  up.revision = source.revision;
  return up.texture;
}

SDL_Texture* SdlBackend::Impl::Fitted(const Sprite& sprite, float w, float h, Color& tint,
                                      SDL_Rect& region) {
  const Texture& source = *sprite.texture;
  region = {sprite.x, sprite.y, sprite.w, sprite.h};
  const int width = static_cast<int>(std::lround(w));
  const int height = static_cast<int>(std::lround(h));
  const bool whole =
      sprite.x == 0 && sprite.y == 0 && sprite.w == source.width && sprite.h == source.height;
  const std::uint32_t key = software ? static_cast<std::uint32_t>(Channel(tint.r)) |
                                           static_cast<std::uint32_t>(Channel(tint.g)) << 8 |
                                           static_cast<std::uint32_t>(Channel(tint.b)) << 16 |
                                           static_cast<std::uint32_t>(Channel(tint.a)) << 24
                                     : 0xFFFFFFFFu;
  if (!source.drawAtSize || !whole || !drawList.WorthASizedCopy(width, height) ||
      (width == source.width && height == source.height && key == 0xFFFFFFFFu) ||
      (key >> 24) == 0) {
    return Upload(source);
  }
  UploadedTexture& up = textures[&source];
  const auto use = [&](SizedCopy& c) {
    c.lastUsed = frameNumber;
    c.usedAt = frameTicks;
    region = {0, 0, width, height};
    if (key != 0xFFFFFFFFu) tint = Color::White();
    return c.texture;
  };
  for (SizedCopy& c : up.sized) {
    if (c.texture != nullptr && c.width == width && c.height == height && c.tint == key &&
        c.revision == source.revision) {
      return use(c);
    }
  }
  // Not drawn so yet: only a size and tint that hold for two frames are worth drawing.
  SizeWanted* want = nullptr;
  for (SizeWanted& s : up.wanted) {
    if (s.width == width && s.height == height && s.tint == key) want = &s;
  }
  if (want == nullptr) {
    want = &*std::min_element(
        up.wanted.begin(), up.wanted.end(),
        [](const SizeWanted& a, const SizeWanted& b) { return a.lastFrame < b.lastFrame; });
    *want = {width, height, key, 0, 0};
  }
  if (want->lastFrame + 1 == frameNumber) {
    ++want->frames;
  } else if (want->lastFrame != frameNumber) {
    want->frames = 1;
  }
  want->lastFrame = frameNumber;
  if (want->frames < 2) {
    sharpenNextFrame = true;
    return Upload(source);
  }
  SizedCopy& slot = *std::min_element(
      up.sized.begin(), up.sized.end(),
      [](const SizedCopy& a, const SizedCopy& b) { return a.lastUsed < b.lastUsed; });
  if (slot.texture != nullptr) SDL_DestroyTexture(slot.texture);
  slot = {MakeTexture(source, width, height, key),
          width,
          height,
          key,
          source.revision,
          frameNumber,
          frameTicks};
  if (slot.texture == nullptr) return Upload(source);
  return use(slot);
}

void SdlBackend::Impl::SweepTextures() {
  for (auto& [source, up] : textures) {
    if (!source->drawAtSize) continue;  // its pixels are kept: small, and cheap to keep
    if (up.texture != nullptr && frameTicks - up.usedAt >= kUnusedTextureMs) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
      up.revision = -1;  // made again when next drawn
    }
    for (SizedCopy& c : up.sized) {
      if (c.texture != nullptr && frameTicks - c.usedAt >= kUnusedTextureMs) {
        SDL_DestroyTexture(c.texture);
        c = {};
      }
    }
  }
}

void SdlBackend::Impl::FreeTextures() {
  for (auto& [source, up] : textures) {
    if (up.texture != nullptr) SDL_DestroyTexture(up.texture);
    for (SizedCopy& c : up.sized) {
      if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
    }
  }
  textures.clear();
  if (white != nullptr) SDL_DestroyTexture(white);
  white = nullptr;
}

void SdlBackend::Impl::ReleaseTexture(const Texture& source) {
  const auto it = textures.find(&source);
  if (it == textures.end()) return;
  if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
  for (SizedCopy& c : it->second.sized) {
    if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
  }
  textures.erase(it);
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

void SdlBackend::Impl::DrawScene(bool force) {
  if (!redrawCheck.Begin(drawableWidth, drawableHeight, force)) return;
  ++framesDrawn;
  ++frameNumber;
  frameTicks = SDL_GetTicks64();
  const bool seen = drawList.Collect(drawableWidth, drawableHeight);
  pixelsPerUnit = drawList.pixelsPerUnit();
  const Color bg = drawList.background();
  SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
  SDL_RenderClear(renderer);
  drawn = true;
  if (!seen) return;
  sharpenNextFrame = false;
  drawList.Paint(*this);
  if (sharpenNextFrame && sharpenedRevision != DrawRevision::current()) {
    sharpenedRevision = DrawRevision::current();
    redrawCheck.Invalidate();
  }
  if (frameTicks - sweptAt >= kUnusedTextureMs / 2) {
    sweptAt = frameTicks;
    SweepTextures();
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
  if (degrees == 0.0f && flip == SDL_FLIP_NONE) {
    // Upright and as large as its source: a plain copy at whole pixels, which the software
    // renderer does without scaling (and without the scratch surfaces that scaling needs).
    const int iw = static_cast<int>(std::lround(w));
    const int ih = static_cast<int>(std::lround(h));
    if (source != nullptr && iw == source->w && ih == source->h) {
      const SDL_Rect dst{static_cast<int>(std::lround(anchor.x + left)),
                         static_cast<int>(std::lround(anchor.y + top)), iw, ih};
      SDL_RenderCopy(renderer, texture, source, &dst);
      return;
    }
    const SDL_FRect dst{anchor.x + left, anchor.y + top, w, h};
    SDL_RenderCopyF(renderer, texture, source, &dst);
    return;
  }
  const SDL_FRect dst{anchor.x + left, anchor.y + top, w, h};
  const SDL_FPoint centre{-left, -top};
  // The screen's y axis points down, so the world's counter-clockwise is SDL's negative angle.
  SDL_RenderCopyExF(renderer, texture, source, &dst, -static_cast<double>(degrees), &centre, flip);
}

void SdlBackend::Impl::DrawSprite(const DrawItem& item) {
  const auto& sd = static_cast<const SpriteDisplay&>(*item.what);
  const Sprite& sprite = *sd.sprite;
  const GameObject& go = *sd.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = sprite.worldWidth() * std::fabs(scale.x) * pixelsPerUnit;
  const float h = sprite.worldHeight() * std::fabs(scale.y) * pixelsPerUnit;
  SDL_Rect source;
  Color tint = sd.color;
  SDL_Texture* texture = Fitted(sprite, w, h, tint, source);
  if (texture == nullptr) return;
  const int flip =
      (scale.x < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0.0f ? SDL_FLIP_VERTICAL : 0);
  DrawQuad(texture, &source, ToScreen(item.position), -w * 0.5f, -h * 0.5f, w, h,
           go.rotation().degrees, tint, static_cast<SDL_RendererFlip>(flip));
}

void SdlBackend::Impl::DrawImage(const DrawItem& item) {
  const auto& iw = static_cast<const ImageWidget&>(*item.what);
  const GameObject& go = *iw.gameObject();
  const Vector3 scale = go.lossyScale();
  const float fill = std::min(iw.fillAmount.get(), 1.0f);
  const float w = iw.size.x * std::fabs(scale.x) * pixelsPerUnit;
  const float h = iw.size.y * std::fabs(scale.y) * pixelsPerUnit;
  const Vector2 at = ToScreen(item.position);
  const float degrees = go.rotation().degrees;
  const Color color = iw.color;
  if (iw.sprite == nullptr || iw.sprite->texture == nullptr) {
    if (degrees == 0.0f) {
      // A plain box is a filled rectangle: no texture to stretch. An opaque one is filled
      // without blending, which the software renderer does several times faster.
      if (color.a <= 0.0f) return;
      const Uint8 alpha = Channel(color.a);
      SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b), alpha);
      const SDL_FRect box{at.x - w * 0.5f, at.y - h * 0.5f, w * fill, h};
      SDL_RenderFillRectF(renderer, &box);
      return;
    }
    const SDL_Rect source{0, 0, kWhiteSide, kWhiteSide};
    DrawQuad(white, &source, at, -w * 0.5f, -h * 0.5f, w * fill, h, degrees, color);
    return;
  }
  SDL_Rect source;
  Color tint = color;
  SDL_Texture* texture = Fitted(*iw.sprite, w, h, tint, source);
  source.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(source.w) * fill)));
  // Filled from the left edge: the shown part keeps its place inside the full box.
  DrawQuad(texture, &source, at, -w * 0.5f, -h * 0.5f, w * fill, h, degrees, tint);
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
  const int pointSize = faces.PointSize(label, pixelsPerUnit);
  if (pointSize <= 0) return;
  const CachedText* text = Text(label, pointSize);
  if (text == nullptr || text->texture == nullptr) return;
  const GameObject& go = *label.gameObject();
  const Vector3 scale = go.lossyScale();
  const float w = static_cast<float>(text->width) * std::fabs(scale.x);
  const float h = static_cast<float>(text->height) * std::fabs(scale.y);
  float left = -w * 0.5f;
  if (label.align == TextLabel::Align::Left) left = 0.0f;
  if (label.align == TextLabel::Align::Right) left = -w;
  const SDL_Rect source{0, 0, text->width, text->height};
  DrawQuad(text->texture, &source, ToScreen(item.position), left, -h * 0.5f, w, h,
           go.rotation().degrees, label.color);
}

}  // namespace engine
