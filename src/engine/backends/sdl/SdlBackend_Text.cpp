// Text: fonts opened per size, and one rendered texture per label kept until the label's
// text, size, weight or alignment changes.
#include <algorithm>
#include <cstdlib>

#include "SdlBackendImpl.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::size_t kMaxFonts = 12;  // sizes change only with the window; a few are plenty

int WrappedAlign(TextLabel::Align align) {
  switch (align) {
    case TextLabel::Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextLabel::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextLabel::Align::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

std::string SdlBackend::Impl::FontFile(bool bold) const {
  if (bold && !options.boldFontPath.empty()) return options.boldFontPath;
  if (!options.fontPath.empty()) return options.fontPath;
  if (const char* env = std::getenv("BRIXA_FONT"); env != nullptr && *env != '\0') return env;
  return bold ? kBoldFont : kRegularFont;
}

TTF_Font* SdlBackend::Impl::Font(bool bold, int pointSize) {
  // The faces in the order of their last use: when one must go, the one unused the longest
  // goes (a label whose text changes every second keeps its face, however many sizes the
  // other labels were drawn in).
  for (auto it = fonts.begin(); it != fonts.end(); ++it) {
    if (it->bold == bold && it->pointSize == pointSize) {
      std::rotate(it, it + 1, fonts.end());
      return fonts.back().font;
    }
  }
  if (!ttfUp || fontMissing[bold ? 1 : 0]) return nullptr;
  std::string file = FontFile(bold);
  const std::string regular = FontFile(false);
  TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
  if (font == nullptr && bold && file != regular) {
    file = regular;  // no bold face: let the font engine embolden the regular one
    font = TTF_OpenFont(file.c_str(), pointSize);
  }
  if (font == nullptr) {
    fontMissing[bold ? 1 : 0] = true;  // not tried again every frame
    if (!fontErrorLogged) {
      fontErrorLogged = true;
      Log::Error("The font " + file + " could not be opened: " + TTF_GetError());
    }
    return nullptr;
  }
  if (bold && file == regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  float& cap = capHeight[bold ? 1 : 0];
  if (cap <= 0.0f) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0) {
      cap = static_cast<float>(maxy) / static_cast<float>(pointSize);
    } else {
      cap = 0.73f;  // what DejaVu Sans has
    }
  }
  if (fonts.size() >= kMaxFonts) {
    TTF_CloseFont(fonts.front().font);
    fonts.erase(fonts.begin());
  }
  fonts.push_back({bold, pointSize, font});
  ++fontsOpened;
  return font;
}

const SdlBackend::Impl::CachedText* SdlBackend::Impl::Text(const TextLabel& label, int pointSize) {
  CachedText& c = texts[label.GetInstanceID()];
  c.lastUsed = frameNumber;
  if (c.revision == label.revision() && c.pointSize == pointSize && c.bold == label.bold &&
      c.align == label.align) {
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
  TTF_Font* font = Font(label.bold, pointSize);
  if (font == nullptr) return &c;
  TTF_SetFontWrappedAlign(font, WrappedAlign(label.align));
  // Drawn white so that colour and fading are applied when drawing, without rendering again.
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, label.text().c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (surface == nullptr) {
    Log::Error(std::string("Text could not be drawn: ") + TTF_GetError());
    return &c;
  }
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

void SdlBackend::Impl::ForgetText() {
  for (auto& [id, c] : texts) {
    if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
  }
  texts.clear();
}

void SdlBackend::Impl::FreeFonts() {
  for (const FontFace& f : fonts) TTF_CloseFont(f.font);
  fonts.clear();
  capHeight[0] = capHeight[1] = 0.0f;
  fontMissing[0] = fontMissing[1] = false;
}

}  // namespace engine
