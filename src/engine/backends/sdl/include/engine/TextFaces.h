#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/TextLabel.h"

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

// The faces labels are drawn in, each opened once and set to the size drawn, and the one way a
// label's text is set in lines: the window draws with it, and the layout check measures with it,
// headless too (the font library needs no window).
class TextFaces {
 public:
  // Font files for regular and bold text; as SdlOptions says when empty.
  TextFaces() = default;
  ~TextFaces();
  TextFaces(const TextFaces&) = delete;
  TextFaces& operator=(const TextFaces&) = delete;

  // Starts the font library (once; false when it cannot start).
  bool Start();
  // Other files from now on: the faces open again as they are needed.
  void SetFiles(std::string regular, std::string bold);
  void Free();  // closes every face; they open again when needed

  // The point size the label is drawn in on a screen of `pixelsPerUnit`, its width kept to
  // its `maxWidth` when it does not wrap; 0 when no face opens.
  int PointSize(const TextLabel& label, float pixelsPerUnit);
  // The label's text set in lines at that size, white on clear (the caller frees it), or null.
  SDL_Surface* Render(const TextLabel& label, int pointSize, float pixelsPerUnit);
  // The size in pixels the label's text covers when drawn, before its object's scale.
  bool Measure(const TextLabel& label, float pixelsPerUnit, Vector2& size);

  int opened() const { return _opened; }

 private:
  struct Face {
    int pointSize = 0;
    _TTF_Font* font = nullptr;
  };
  std::string File(bool bold) const;
  _TTF_Font* Font(bool bold, int pointSize);
  int WrapPixels(const TextLabel& label, float pixelsPerUnit) const;

  std::string _regular;
  std::string _bold;
  bool _started = false;
  bool _startFailed = false;
  Face _faces[2];  // regular and bold
  int _opened = 0;
  float _capHeight[2] = {0.0f, 0.0f};  // cap height per point, regular and bold
  bool _missing[2] = {false, false};
  bool _errorLogged = false;
};

}  // namespace engine
