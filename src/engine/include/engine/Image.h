#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: RGBA, 8 bits a channel, rows from the top, in the same pixel layout as
// Texture (0xAABBGGRR, memory order R, G, B, A).
struct Image {
  // Pictures larger than this on either side are refused before their pixels are decoded.
  static constexpr int kMaxSide = 4096;

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  // Decodes PNG, JPEG, BMP, GIF (first frame) or TGA bytes. Refuses empty, damaged or
  // truncated data and pictures past maxSide with an error text and no image.
  static std::optional<Image> Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                     int maxSide = kMaxSide);
  // The picture as PNG bytes; empty for an empty image.
  std::vector<std::uint8_t> EncodePng() const;
};

}  // namespace engine
