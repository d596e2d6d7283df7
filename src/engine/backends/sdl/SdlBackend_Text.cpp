// Text: one rendered texture per label, kept until the label's text, size, weight, alignment
// or width changes. The faces and the setting of lines are TextFaces'.
#include <algorithm>
#include <cstdlib>

#include "SdlBackendImpl.h"
#include "engine/Log.h"

namespace engine {

const SdlBackend::Impl::CachedText* SdlBackend::Impl::Text(const TextLabel& label, int pointSize) {
  CachedText& c = texts[label.GetInstanceID()];
  c.usedAt = frameTicks;
  if (c.revision == label.revision() && c.pointSize == pointSize && c.bold == label.bold &&
      c.align == label.align && c.maxWidth == label.maxWidth && c.wrap == label.wrap) {
    return &c;
  }
  if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
  c.texture = nullptr;
  c.width = 0;
  c.height = 0;
  // The key is kept even when rendering fails, so a bad text is not retried every frame.
  c.revision = label.revision();
  c.pointSize = pointSize;
  c.bold = label.bold;
  c.align = label.align;
  c.maxWidth = label.maxWidth;
  c.wrap = label.wrap;
  // Drawn white so that colour and fading are applied when drawing, without rendering again.
  SDL_Surface* surface = faces.Render(label, pointSize, pixelsPerUnit);
  if (surface == nullptr) return &c;
  c.texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (c.texture != nullptr) {
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    c.width = surface->w;
    c.height = surface->h;
  }
  SDL_FreeSurface(surface);
  return &c;
}

int SdlBackend::Impl::PointSize(const TextLabel& label) {
  CachedText::Sized& s = texts[label.GetInstanceID()].sized;
  if (s.revision != label.revision() || s.fontSize != label.fontSize ||
      s.pixelsPerUnit != pixelsPerUnit || s.maxWidth != label.maxWidth || s.bold != label.bold ||
      s.wrap != label.wrap) {
    s = {label.revision(),
         label.fontSize,
         pixelsPerUnit,
         label.maxWidth,
         label.bold,
         label.wrap,
         faces.PointSize(label, pixelsPerUnit)};
  }
  return s.pointSize;
}

void SdlBackend::Impl::ForgetText() {
  for (auto& [id, c] : texts) {
    if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
  }
  texts.clear();
}

}  // namespace engine
