#include "engine/TextFaces.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace engine {

namespace {
// The game's faces: Lato for running text, rounded Comfortaa for titles, numbers and buttons
// (every bold label); DejaVu Sans where they are not installed.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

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

// The width in pixels of the widest of the text's lines.
int WidestLine(TTF_Font* font, const std::string& text) {
  int widest = 0;
  std::size_t start = 0;
  std::string line;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line.assign(text, start, end - start);
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
      widest = std::max(widest, w);
    start = end + 1;
  }
  return widest;
}
}  // namespace

TextFaces::~TextFaces() {
  Free();
  if (_started) TTF_Quit();
}

bool TextFaces::Start() {
  if (_started) return true;
  if (_startFailed) return false;
  if (TTF_Init() != 0) {
    _startFailed = true;
    Log::Error(std::string("Text could not start: ") + TTF_GetError());
    return false;
  }
  _started = true;
  return true;
}

void TextFaces::SetFiles(std::string regular, std::string bold) {
  Free();
  _regular = std::move(regular);
  _bold = std::move(bold);
  _errorLogged = false;
}

void TextFaces::Free() {
  for (Face& f : _faces) {
    if (f.font != nullptr) TTF_CloseFont(f.font);
    f = {};
  }
  _capHeight[0] = _capHeight[1] = 0.0f;
  _missing[0] = _missing[1] = false;
}

std::string TextFaces::File(bool bold) const {
  if (bold && !_bold.empty()) return _bold;
  if (!_regular.empty()) return _regular;
  if (const char* env = std::getenv("BRIXA_FONT"); env != nullptr && *env != '\0') return env;
  const char* own = bold ? kBoldFont : kRegularFont;
  std::error_code ec;
  if (std::filesystem::exists(own, ec)) return own;
  return bold ? kFallbackBold : kFallbackRegular;
}

TTF_Font* TextFaces::Font(bool bold, int pointSize) {
  // One face a weight, opened once and set to the size asked for: every face opened would
  // keep its own tables, shaping plans and glyphs, and a size is changed far more cheaply
  // than a face is opened.
  Face& face = _faces[bold ? 1 : 0];
  if (face.font == nullptr) {
    if (!_started || _missing[bold ? 1 : 0]) return nullptr;
    std::string file = File(bold);
    const std::string regular = File(false);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (font == nullptr && bold && file != regular) {
      file = regular;  // no bold face: let the font engine embolden the regular one
      font = TTF_OpenFont(file.c_str(), pointSize);
    }
    if (font == nullptr) {
      _missing[bold ? 1 : 0] = true;  // not tried again every frame
      if (!_errorLogged) {
        _errorLogged = true;
        Log::Error("The font " + file + " could not be opened: " + TTF_GetError());
      }
      return nullptr;
    }
    if (bold && file == regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    face = {pointSize, font};
    ++_opened;
  } else if (face.pointSize != pointSize) {
    if (TTF_SetFontSize(face.font, pointSize) != 0) {
      Log::Error(std::string("Text could not be set in size ") + std::to_string(pointSize) + ": " +
                 TTF_GetError());
      return nullptr;
    }
    face.pointSize = pointSize;
  }
  float& cap = _capHeight[bold ? 1 : 0];
  if (cap <= 0.0f) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0) {
      cap = static_cast<float>(maxy) / static_cast<float>(pointSize);
    } else {
      cap = 0.73f;  // about what most faces have
    }
  }
  return face.font;
}

int TextFaces::WrapPixels(const TextLabel& label, float pixelsPerUnit) const {
  if (!label.wrap || !(label.maxWidth > 0.0f)) return 0;
  return std::max(1, static_cast<int>(std::floor(label.maxWidth * pixelsPerUnit)));
}

int TextFaces::PointSize(const TextLabel& label, float pixelsPerUnit) {
  const int capIndex = label.bold ? 1 : 0;
  if (_capHeight[capIndex] <= 0.0f && Font(label.bold, 64) == nullptr) return 0;
  // fontSize is the cap height in world units; the font is asked for points (pixels per em).
  const float pixels = label.fontSize * pixelsPerUnit / _capHeight[capIndex];
  int size = std::clamp(static_cast<int>(std::lround(pixels)), 1, 1024);
  const float room = label.maxWidth * pixelsPerUnit;
  if (!(room > 0.0f)) return size;
  // Too wide (a line that does not wrap, or a word longer than the width): smaller until it
  // fits. Widths grow about in step with the size, so a guess or two is enough.
  for (int tries = 0; tries < 4 && size > 1; ++tries) {
    TTF_Font* font = Font(label.bold, size);
    if (font == nullptr) return size;
    int widest = 0;
    if (label.wrap) {
      // Only a single word can be wider than the wrapped width.
      std::string word;
      for (std::size_t i = 0; i <= label.text().size(); ++i) {
        const char ch = i < label.text().size() ? label.text()[i] : ' ';
        if (ch == ' ' || ch == '\n') {
          int w = 0, h = 0;
          if (!word.empty() && TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0) {
            widest = std::max(widest, w);
          }
          word.clear();
        } else {
          word.push_back(ch);
        }
      }
    } else {
      widest = WidestLine(font, label.text());
    }
    if (static_cast<float>(widest) <= room) break;
    const int smaller =
        static_cast<int>(std::floor(static_cast<float>(size) * room / static_cast<float>(widest)));
    size = std::clamp(smaller, 1, size - 1);
  }
  return size;
}

SDL_Surface* TextFaces::Render(const TextLabel& label, int pointSize, float pixelsPerUnit) {
  TTF_Font* font = Font(label.bold, pointSize);
  if (font == nullptr || label.text().empty()) return nullptr;
  TTF_SetFontWrappedAlign(font, WrappedAlign(label.align));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, label.text().c_str(), SDL_Color{255, 255, 255, 255},
                                     static_cast<Uint32>(WrapPixels(label, pixelsPerUnit)));
  if (surface == nullptr) Log::Error(std::string("Text could not be drawn: ") + TTF_GetError());
  return surface;
}

bool TextFaces::Measure(const TextLabel& label, float pixelsPerUnit, Vector2& size) {
  if (!Start()) return false;
  const int pointSize = PointSize(label, pixelsPerUnit);
  if (pointSize <= 0) return false;
  SDL_Surface* surface = Render(label, pointSize, pixelsPerUnit);
  if (surface == nullptr) return false;
  size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace engine
