#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Drawn.h"
#include "engine/Math.h"

namespace engine {

// Pixels made by code (the game ships no image files). RGBA, 8 bits a channel, rows from the
// top. `revision` tells a backend when to upload again.
//
// A texture drawn by code may instead carry `drawAtSize`, which draws the same picture at any
// size, and no pixels at all: a backend then asks for the pixels at the size the texture
// covers on screen (so drawing is an unscaled copy, and the picture stays sharp at every
// window size) and keeps none of them once uploaded. A program without a window never draws
// them.
struct Texture {
  using DrawAtSize = std::function<void(std::uint32_t* out, int width, int height)>;
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAABBGGRR in memory order R, G, B, A
  Drawn<int> revision{0};
  DrawAtSize drawAtSize;  // out holds width x height pixels, rows from the top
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

}  // namespace engine
