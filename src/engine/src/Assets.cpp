// Textures, sprites and sounds made by code, owned for the whole process.
#include "engine/Assets.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "engine/AudioSource.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// A function-local static is built on first use, so static initialisers elsewhere can already
// create assets. The unique_ptr keeps a texture's address fixed while the deque grows.
std::deque<std::unique_ptr<Texture>>& Textures() {
  static std::deque<std::unique_ptr<Texture>> t;
  return t;
}
std::deque<std::unique_ptr<Sprite>>& Sprites() {
  static std::deque<std::unique_ptr<Sprite>> s;
  return s;
}
std::deque<AudioClip>& Clips() {
  static std::deque<AudioClip> c;  // a deque: a clip never moves once added
  return c;
}
}  // namespace

const AudioClip* Assets::AddAudioClip(AudioClip clip) {
  // Clips are only appended here, so the returned pointer stays valid.
  Clips().push_back(std::move(clip));
  return &Clips().back();
}

const AudioClip* Assets::FindAudioClip(std::string_view name) {
  // With duplicate names the clip added first wins.
  for (const AudioClip& c : Clips()) {
    if (c.name() == name) return &c;
  }
  return nullptr;
}

Texture* Assets::CreateTexture(std::string name, int width, int height) {
  auto t = std::make_unique<Texture>();
  t->name = std::move(name);
  t->width = std::max(0, width);
  t->height = std::max(0, height);
  // Negative sizes have become 0, so the product cannot wrap from a sign; every pixel starts as
  // transparent black.
  t->pixels.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height), 0u);
  Textures().push_back(std::move(t));
  return Textures().back().get();
}

Texture* Assets::CreateDrawnTexture(std::string name, int width, int height,
                                    Texture::DrawAtSize draw) {
  auto t = std::make_unique<Texture>();
  t->name = std::move(name);
  t->width = std::max(0, width);
  t->height = std::max(0, height);
  // The pixels stay empty, while width and height still give sprites their region and world size.
  t->drawAtSize = std::move(draw);
  Textures().push_back(std::move(t));
  return Textures().back().get();
}

Sprite* Assets::CreateSprite(std::string name, const Texture* texture, float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>();
  s->name = std::move(name);
  s->texture = texture;
  if (texture != nullptr) {
    s->w = texture->width;
    s->h = texture->height;
  }
  // A zero or negative density would break the world size division, so it falls back to 100: 256
  // pixels then span 2.56 units.
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  Sprites().push_back(std::move(s));
  return Sprites().back().get();
}

Sprite* Assets::FindSprite(const std::string& name) {
  for (auto& s : Sprites()) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

namespace {
int gReleasableTextures = 0;
// Each releasable texture takes a fresh revision, so one allocated at a freed texture's address
// still differs from it.
int gNextReleasableRevision = 1 << 20;

// A sprite that owns its texture.
struct OwningSprite {
  Texture texture;
  Sprite sprite;
};
}  // namespace

std::shared_ptr<const Sprite> Assets::CreateReleasableSprite(std::string name, int width,
                                                             int height,
                                                             std::vector<std::uint32_t> pixels,
                                                             float pixelsPerUnit) {
  auto owner = std::shared_ptr<OwningSprite>(new OwningSprite(), [](OwningSprite* o) {
    // The backend must let go while the texture still exists, hence before the delete.
    if (Backend* b = Engine::backend()) b->ReleaseTexture(o->texture);
    --gReleasableTextures;
    delete o;
  });
  ++gReleasableTextures;
  Texture& t = owner->texture;
  t.name = name;
  t.width = std::max(0, width);
  t.height = std::max(0, height);
  t.pixels = std::move(pixels);
  // Too few pixels are padded with transparent black and extra ones cut, so the buffer matches the
  // size.
  t.pixels.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height), 0u);
  t.revision = gNextReleasableRevision++;
  Sprite& s = owner->sprite;
  s.name = std::move(name);
  s.texture = &t;
  s.w = t.width;
  s.h = t.height;
  s.pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  // The aliasing pointer shows the sprite but shares the owner's count, so the texture lives as
  // long as any copy.
  return std::shared_ptr<const Sprite>(owner, &owner->sprite);
}

int Assets::ReleasableTextureCount() { return gReleasableTextures; }

}  // namespace engine
