/*
 * Fills a pixel buffer with one colour and encodes it in memory, returning the PNG bytes as a
 * string.
 */
#include "support/TestImages.h"

#include <cstddef>

#include "engine/Image.h"

std::string Png(int w, int h, std::uint32_t rgba) {
  engine::Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), rgba);
  const auto png = image.EncodePng();
  return std::string(png.begin(), png.end());
}
