/*
 * Decodes image bytes into four-channel pixels with stb_image and encodes such pixels as PNG with
 * stb_image_write. Decode checks the length and the header's dimensions before it loads pixels,
 * and explains a failure in `error`; EncodePng signals failure with an empty vector.
 */
#include "engine/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

namespace engine {

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                   int maxSide) {
  error.clear();
  if (bytes.empty()) {
    error = "empty image data";
    return std::nullopt;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "image data too large";
    return std::nullopt;
  }
  const int length = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  // The header first: a hostile file must not make us allocate its claimed size.
  if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0) {
    error = "not an image";
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "image of " + std::to_string(w) + " by " + std::to_string(h) +
            " pixels is larger than " + std::to_string(maxSide) + " by " + std::to_string(maxSide);
    return std::nullopt;
  }
  // The final 4 asks for four channels whatever the file holds; `channels` still receives the
  // file's own count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* reason = stbi_failure_reason();
    error = std::string("damaged image: ") + (reason != nullptr ? reason : "unknown");
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  // One element per pixel, four bytes each in the copy below: 2 by 3 pixels make 6 elements and 24
  // bytes.
  image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  std::memcpy(image.pixels.data(), data, image.pixels.size() * 4);
  stbi_image_free(data);
  return image;
}

namespace {
// stb may hand over the PNG in several pieces, so each is appended to the vector passed as
// `context`.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> Image::EncodePng() const {
  std::vector<std::uint8_t> out;
  // stb reads width times height pixels unchecked, so a shorter vector would be read past its end.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return out;
  }
  if (stbi_write_png_to_func(&AppendBytes, &out, width, height, 4, pixels.data(), width * 4) == 0) {
    // Drops whatever was appended before the failure, so callers need only test for empty.
    out.clear();
  }
  return out;
}

}  // namespace engine
