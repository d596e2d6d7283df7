#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Pixels made by code at start (the game ships no image files). RGBA, 8 bits a channel, rows
// from the top. `revision` tells a backend when to upload again.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAABBGGRR in memory order R, G, B, A
  int revision = 0;
};

// A region of a texture with a size in world units: width = pixels ÷ pixelsPerUnit.
struct Sprite {
  std::string name;
  const Texture* texture = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  float pixelsPerUnit = 100.0f;

  float worldWidth() const { return static_cast<float>(w) / pixelsPerUnit; }
  float worldHeight() const { return static_cast<float>(h) / pixelsPerUnit; }
  // Half-size of the sprite's bounds at scale 1.
  Vector2 extents() const { return {worldWidth() * 0.5f, worldHeight() * 0.5f}; }
};

// Textures and sprites made at start live for the whole process, owned here.
class Assets {
 public:
  static Texture* CreateTexture(std::string name, int width, int height);
  static Sprite* CreateSprite(std::string name, const Texture* texture, float pixelsPerUnit);
  static Sprite* FindSprite(const std::string& name);

  // A sprite over the whole of a texture made at run time (a downloaded picture, pixels as in
  // Texture): the sprite and its texture are released when the last holder lets go, and the
  // backend is told so. Its texture's revision is new to the process, so a backend that keys
  // its copies by address never mistakes it for a released one.
  static std::shared_ptr<const Sprite> CreateReleasableSprite(std::string name, int width,
                                                              int height,
                                                              std::vector<std::uint32_t> pixels,
                                                              float pixelsPerUnit);
  static int ReleasableTextureCount();  // made at run time and not yet released
};

}  // namespace engine
