// Drawing the scene: sprites, images, particles and text through the main camera, back to
// front.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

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
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDull;
}
std::uint64_t Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::uint64_t Address(const void* p) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}
}  // namespace

SDL_Texture* SdlBackend::Impl::MakeTexture(const Texture& source, int width, int height,
                                           std::uint32_t tint) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool own =
      width == source.width && height == source.height && source.pixels.size() >= count;
  if (!own && !source.drawAtSize) return nullptr;
  // The software renderer blends a texture of the window's own layout (ARGB) with its fast
  // blitters, and one of another layout with slow generic ones: it gets ARGB.
  const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  const bool asIs = own && format == SDL_PIXELFORMAT_RGBA32 && tint == 0xFFFFFFFFu;
  // The software renderer's texture is plain memory: the picture is drawn straight into it,
  // with no copy on the side. Elsewhere the pixels go up from a buffer of this call only.
  const bool inPlace = software && !asIs;
  SDL_Texture* texture = SDL_CreateTexture(
      renderer, format, inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width,
      height);
  if (texture == nullptr) {
    Log::Error("The texture " + source.name + " could not be made: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (asIs) {
    SDL_UpdateTexture(texture, nullptr, source.pixels.data(), width * 4);
    return texture;
  }
  std::vector<std::uint32_t> buffer;
  std::uint32_t* pixels = nullptr;
  void* locked = nullptr;
  int pitch = 0;
  if (inPlace && SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0 && pitch == width * 4) {
    pixels = static_cast<std::uint32_t*>(locked);
  } else {
    if (locked != nullptr) SDL_UnlockTexture(texture);
    locked = nullptr;
    buffer.resize(count);
    pixels = buffer.data();
  }
  if (own) {
    std::copy_n(source.pixels.data(), count, pixels);
  } else {
    source.drawAtSize(pixels, width, height);
  }
  const std::span<std::uint32_t> made(pixels, count);
  if (tint != 0xFFFFFFFFu) {
    // As the blitters tint: each channel times the tint's, over 255, rounded down.
    const std::uint32_t m[4] = {tint & 0xFFu, (tint >> 8) & 0xFFu, (tint >> 16) & 0xFFu,
                                tint >> 24};
    for (std::uint32_t& p : made) {
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        out |= (((p >> (8 * c)) & 0xFFu) * m[c] / 255u) << (8 * c);
      }
      p = out;
    }
  }
  if (format != SDL_PIXELFORMAT_RGBA32) {
    for (std::uint32_t& p : made) {  // red and blue change places
      p = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
  }
  if (locked != nullptr) {
    SDL_UnlockTexture(texture);
  } else {
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  }
  return texture;
}

SDL_Texture* SdlBackend::Impl::Upload(const Texture& source) {
  UploadedTexture& up = textures[&source];
  up.usedAt = frameTicks;
  up.usedInFrame = frameNumber;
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

void SdlBackend::Impl::LetLargeUnusedGo() {
  const auto large = [](int width, int height) {
    return static_cast<std::int64_t>(width) * height >= kLargePixels;
  };
  for (auto& [source, up] : textures) {
    if (!source->drawAtSize) continue;
    if (up.texture != nullptr && up.usedInFrame != frameNumber &&
        large(source->width, source->height)) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
      up.revision = -1;
    }
    for (SizedCopy& c : up.sized) {
      if (c.texture != nullptr && c.lastUsed != frameNumber && large(c.width, c.height)) {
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
  if (canvas != nullptr) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(canvas);
  }
  canvas = nullptr;
  kept = false;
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
  if (!PrepareCanvas()) kept = false;
  drawn = true;
  const SDL_Rect screen{0, 0, drawableWidth, drawableHeight};
  if (!seen) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderFillRect(renderer, &screen);
    pixelsRedrawn = static_cast<std::int64_t>(screen.w) * screen.h;
    kept = false;
    shown.clear();
    dirty.assign(1, screen);
    return;
  }
  sharpenNextFrame = false;
  // Measured first: what each item puts where, without drawing it.
  const std::vector<DrawItem>& items = drawList.items();
  painted.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    std::uint64_t seed = Mix(static_cast<std::uint64_t>(item.kind),
                             static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.order)));
    seed = Mix(seed, Bits(item.z));
    Painted p{item.what, seed, {0, 0, 0, 0}, true, static_cast<int>(i)};
    recording = &p;
    DrawList::PaintItem(*this, item);
    recording = nullptr;
    if (p.bounds.w > 0 && p.bounds.h > 0) painted.push_back(p);
  }
  if (keptBackground.r != bg.r || keptBackground.g != bg.g || keptBackground.b != bg.b) {
    kept = false;  // a theme switch: everything changes
  }
  keptBackground = bg;
  FindDirtyRects();
  // Each rectangle is cleared and every item touching it drawn again whole, clipped to it.
  pixelsRedrawn = 0;
  for (const SDL_Rect& r : dirty) {
    SDL_RenderSetClipRect(renderer, &r);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderFillRect(renderer, &r);
    for (const Painted& p : painted) {
      if (SDL_HasIntersection(&p.bounds, &r) == SDL_TRUE) {
        DrawList::PaintItem(*this, items[static_cast<std::size_t>(p.item)]);
      }
    }
    pixelsRedrawn += static_cast<std::int64_t>(r.w) * r.h;
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (options.checkPartialRedraws) CheckAgainstWhole(bg);
  shown.swap(painted);
  kept = true;
  if (sharpenNextFrame && sharpenedRevision != DrawRevision::current()) {
    sharpenedRevision = DrawRevision::current();
    redrawCheck.Invalidate();
  }
  LetLargeUnusedGo();
  if (frameTicks - sweptAt >= kUnusedTextureMs / 2) {
    sweptAt = frameTicks;
    SweepTextures();
  }
  // A label not drawn for a second (a closed panel's, a menu's left behind) lets its text go,
  // as art drawn by code does: every label on the screen is drawn in each drawn frame, and
  // one that comes back is set again.
  if (frameTicks - textsSweptAt >= kUnusedTextureMs / 2) {
    textsSweptAt = frameTicks;
    for (auto it = texts.begin(); it != texts.end();) {
      if (frameTicks - it->second.usedAt >= kUnusedTextureMs) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
}

namespace {
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
bool Same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
}  // namespace

void SdlBackend::Impl::FindDirtyRects() {
  dirty.clear();
  const SDL_Rect screen{0, 0, drawableWidth, drawableHeight};
  if (!kept || options.fullRedraws) {
    dirty.push_back(screen);
    return;
  }
  // Items are matched by what draws them: a changed one dirties where it was and where it is,
  // a new one where it is, a gone one where it was.
  shownByWhat.clear();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    shownByWhat.emplace_back(shown[i].what, static_cast<int>(i));
  }
  std::sort(shownByWhat.begin(), shownByWhat.end());
  matched.assign(shown.size(), 0);
  for (const Painted& p : painted) {
    const auto at = std::lower_bound(shownByWhat.begin(), shownByWhat.end(),
                                     std::pair<const Behaviour*, int>{p.what, -1});
    if (at == shownByWhat.end() || at->first != p.what) {
      dirty.push_back(p.bounds);
      continue;
    }
    const Painted& old = shown[static_cast<std::size_t>(at->second)];
    matched[static_cast<std::size_t>(at->second)] = 1;
    if (old.digest == p.digest && Same(old.bounds, p.bounds)) continue;
    dirty.push_back(old.bounds);
    dirty.push_back(p.bounds);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (matched[i] == 0) dirty.push_back(shown[i].bounds);
  }
  std::size_t n = 0;
  for (const SDL_Rect& r : dirty) {
    SDL_Rect c;
    if (SDL_IntersectRect(&r, &screen, &c) == SDL_TRUE) dirty[n++] = c;
  }
  dirty.resize(n);
  // Overlapping rectangles become one; an item that the software renderer scales or turns is
  // not drawn the same when clipped (the scaled copy's sampling starts elsewhere), so a
  // rectangle touching one grows to hold it whole.
  for (int round = 0; round < 16; ++round) {
    bool changed = false;
    for (SDL_Rect& r : dirty) {
      for (const Painted& p : painted) {
        if (!p.exact && SDL_HasIntersection(&p.bounds, &r) == SDL_TRUE && !Contains(r, p.bounds)) {
          SDL_Rect u;
          SDL_UnionRect(&r, &p.bounds, &u);
          SDL_IntersectRect(&u, &screen, &r);
          changed = true;
        }
      }
    }
    for (std::size_t a = 0; a < dirty.size(); ++a) {
      for (std::size_t b = a + 1; b < dirty.size();) {
        if (SDL_HasIntersection(&dirty[a], &dirty[b]) == SDL_TRUE) {
          SDL_Rect u;
          SDL_UnionRect(&dirty[a], &dirty[b], &u);
          dirty[a] = u;
          dirty[b] = dirty.back();
          dirty.pop_back();
          changed = true;
        } else {
          ++b;
        }
      }
    }
    if (!changed) break;
  }
  // Many small rectangles cost more calls than they save; most of the screen is drawn whole.
  std::int64_t area = 0;
  for (const SDL_Rect& r : dirty) area += static_cast<std::int64_t>(r.w) * r.h;
  if (dirty.size() > 16 || area * 10 > static_cast<std::int64_t>(screen.w) * screen.h * 7) {
    dirty.clear();
    dirty.push_back(screen);
    return;
  }
  if (options.dropFirstDirtyRectForTests && !dirty.empty()) {
    dirty[0] = dirty.back();
    dirty.pop_back();
  }
}

void SdlBackend::Impl::CheckAgainstWhole(const Color& bg) {
  const int w = drawableWidth;
  const int h = drawableHeight;
  const auto read = [&](std::vector<std::uint8_t>& out) {
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) == 0;
  };
  const SDL_Rect screen{0, 0, w, h};
  if (pixelsRedrawn >= static_cast<std::int64_t>(w) * h) {
    ++checks.framesChecked;  // drawn whole already
    return;
  }
  if (!read(checkPartial)) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
  SDL_RenderFillRect(renderer, &screen);
  const std::vector<DrawItem>& items = drawList.items();
  for (const Painted& p : painted)
    DrawList::PaintItem(*this, items[static_cast<std::size_t>(p.item)]);
  if (!read(checkWhole)) return;
  ++checks.framesChecked;
  ++checks.partialFrames;
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < checkWhole.size(); i += 4) {
    if (checkWhole[i] != checkPartial[i] || checkWhole[i + 1] != checkPartial[i + 1] ||
        checkWhole[i + 2] != checkPartial[i + 2]) {
      if (differing++ == 0) first = i / 4;
    }
  }
  if (differing == 0) return;
  if (checks.mismatches++ == 0) {
    checks.firstMismatch = "drawn frame " + std::to_string(framesDrawn) + ": " +
                           std::to_string(differing) + " pixels differ, the first at (" +
                           std::to_string(first % static_cast<std::size_t>(w)) + ", " +
                           std::to_string(first / static_cast<std::size_t>(w)) + ") after " +
                           std::to_string(dirty.size()) + " rectangles";
  }
}

void SdlBackend::Impl::Record(const SDL_FRect& box, float degrees, std::uint64_t digest,
                              bool exact) {
  float x0 = box.x;
  float y0 = box.y;
  float x1 = box.x + box.w;
  float y1 = box.y + box.h;
  if (degrees != 0.0f) {
    // The box turned about its anchor (the first corner's offset is kept in `digest`'s
    // caller): the bounds of its four turned corners.
    const float a = -degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float px = recordAnchor.x;
    const float py = recordAnchor.y;
    const float xs[2] = {x0 - px, x1 - px};
    const float ys[2] = {y0 - py, y1 - py};
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (float x : xs) {
      for (float y : ys) {
        const float rx = px + x * c - y * s;
        const float ry = py + x * s + y * c;
        x0 = std::min(x0, rx);
        y0 = std::min(y0, ry);
        x1 = std::max(x1, rx);
        y1 = std::max(y1, ry);
      }
    }
  }
  // One pixel more each way: a filtered copy may touch the pixels at its edges.
  const SDL_Rect b{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                   static_cast<int>(std::ceil(x1)) - static_cast<int>(std::floor(x0)) + 2,
                   static_cast<int>(std::ceil(y1)) - static_cast<int>(std::floor(y0)) + 2};
  Painted& p = *recording;
  if (p.bounds.w <= 0 || p.bounds.h <= 0) {
    p.bounds = b;
  } else {
    SDL_Rect u;
    SDL_UnionRect(&p.bounds, &b, &u);
    p.bounds = u;
  }
  p.digest = Mix(p.digest, digest);
  p.exact = p.exact && (exact || !software);
}

bool SdlBackend::Impl::PrepareCanvas() {
  if (software) return true;  // the window's surface keeps the picture between presents
  if (canvas != nullptr && canvasWidth == drawableWidth && canvasHeight == drawableHeight) {
    return true;
  }
  if (canvas != nullptr) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(canvas);
  }
  // The GPU's back buffer is not kept across a present: the picture is drawn into a texture
  // of the screen's size that is, and that texture is copied to the screen.
  canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                             drawableWidth, drawableHeight);
  canvasWidth = drawableWidth;
  canvasHeight = drawableHeight;
  if (canvas == nullptr || SDL_SetRenderTarget(renderer, canvas) != 0) {
    if (!canvasErrorLogged) {
      canvasErrorLogged = true;
      Log::Error(std::string("Every frame is drawn whole: no picture to keep (") + SDL_GetError() +
                 ")");
    }
    if (canvas != nullptr) SDL_DestroyTexture(canvas);
    canvas = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
  return false;  // a new picture: drawn whole
}

void SdlBackend::Impl::PresentCanvas() {
  if (software && !dirty.empty()) {
    // The window's surface is the picture: only the rectangles drawn this frame go to the
    // screen, where a whole present would send every pixel again (the X server copies each
    // one, and the game waits for it).
    SDL_RenderFlush(renderer);
    SDL_UpdateWindowSurfaceRects(window, dirty.data(), static_cast<int>(dirty.size()));
    return;
  }
  if (canvas == nullptr) {
    SDL_RenderPresent(renderer);
    if (!software) kept = false;  // drawn straight to the back buffer, which is not kept
    return;
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, canvas);
}

void SdlBackend::Impl::DrawQuad(SDL_Texture* texture, const SDL_Rect* source, Vector2 anchor,
                                float left, float top, float w, float h, float degrees, Color color,
                                SDL_RendererFlip flip) {
  if (texture == nullptr || w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  if (recording != nullptr) {
    std::uint64_t d =
        Mix(Address(texture), source != nullptr ? static_cast<std::uint64_t>(source->x) |
                                                      static_cast<std::uint64_t>(source->y) << 16 |
                                                      static_cast<std::uint64_t>(source->w) << 32 |
                                                      static_cast<std::uint64_t>(source->h) << 48
                                                : 0u);
    d = Mix(d, Bits(anchor.x) | Bits(anchor.y) << 32);
    d = Mix(d, Bits(left) | Bits(top) << 32);
    d = Mix(d, Bits(w) | Bits(h) << 32);
    d = Mix(d, Bits(degrees) | static_cast<std::uint64_t>(flip) << 32);
    d = Mix(d, static_cast<std::uint64_t>(Channel(color.r)) | Channel(color.g) << 8 |
                   Channel(color.b) << 16 | static_cast<std::uint64_t>(Channel(color.a)) << 24);
    // The software renderer copies an upright box as large as its source pixel for pixel,
    // whatever part is clipped; scaled or turned, where its sampling starts depends on the clip.
    const bool plain = degrees == 0.0f && flip == SDL_FLIP_NONE && source != nullptr &&
                       static_cast<int>(std::lround(w)) == source->w &&
                       static_cast<int>(std::lround(h)) == source->h;
    recordAnchor = anchor;
    Record({anchor.x + left, anchor.y + top, w, h}, degrees, d, plain);
    return;
  }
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
  if (recording != nullptr) {
    recording->digest =
        Mix(recording->digest, Address(sprite.texture) ^
                                   static_cast<std::uint64_t>(sprite.texture->revision.get()) << 1);
  }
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
      if (recording != nullptr) {
        const std::uint64_t rgba = static_cast<std::uint64_t>(Channel(color.r)) |
                                   Channel(color.g) << 8 | Channel(color.b) << 16 |
                                   static_cast<std::uint64_t>(alpha) << 24;
        std::uint64_t d = Mix(rgba, Bits(at.x - w * 0.5f) | Bits(at.y - h * 0.5f) << 32);
        d = Mix(d, Bits(w * fill) | Bits(h) << 32);
        Record({at.x - w * 0.5f, at.y - h * 0.5f, w * fill, h}, 0.0f, d, true);
        return;
      }
      SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b), alpha);
      // Each edge on its nearest pixel boundary, as the page draws a box and as an upright
      // sprite is placed (the software renderer would cut the position and the size down
      // apart), so a box meets the sprites beside it on the same pixel.
      const int x0 = static_cast<int>(std::lround(at.x - w * 0.5f));
      const int y0 = static_cast<int>(std::lround(at.y - h * 0.5f));
      const int x1 = static_cast<int>(std::lround(at.x - w * 0.5f + w * fill));
      const int y1 = static_cast<int>(std::lround(at.y + h * 0.5f));
      if (x1 <= x0 || y1 <= y0) return;
      const SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderFillRect(renderer, &box);
      return;
    }
    const SDL_Rect source{0, 0, kWhiteSide, kWhiteSide};
    DrawQuad(white, &source, at, -w * 0.5f, -h * 0.5f, w * fill, h, degrees, color);
    return;
  }
  SDL_Rect source;
  Color tint = color;
  if (recording != nullptr) {
    recording->digest = Mix(
        recording->digest, Address(iw.sprite->texture) ^
                               static_cast<std::uint64_t>(iw.sprite->texture->revision.get()) << 1);
  }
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
    if (recording != nullptr) {
      recording->digest =
          Mix(recording->digest, Address(pb.sprite->texture) ^
                                     static_cast<std::uint64_t>(pb.sprite->texture->revision.get())
                                         << 1);
    }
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
  const int pointSize = PointSize(label);
  if (pointSize <= 0) return;
  const CachedText* text = Text(label, pointSize);
  if (text == nullptr || text->texture == nullptr) return;
  if (recording != nullptr) {
    recording->digest = Mix(recording->digest, static_cast<std::uint64_t>(text->revision) << 16 |
                                                   static_cast<std::uint64_t>(pointSize));
  }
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
