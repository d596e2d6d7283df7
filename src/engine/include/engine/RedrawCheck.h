#pragma once

#include <cstdint>

namespace engine {

// Whether the screen needs a new picture. Every change that can alter what it shows bumps the
// draw revision; when the revision has not moved since the last frame drawn, the screen keeps
// its size and its picture was not lost, the screen already shows this frame and nothing needs
// to be looked at.
class RedrawCheck {
 public:
  // True when a frame of width by height pixels must be drawn (always with `force`); the
  // frame then counts as drawn.
  bool Begin(int width, int height, bool force = false);
  // Whether the next frame at that size would be drawn (nothing is counted).
  bool Due(int width, int height) const;
  // The picture on the screen is gone (exposed, restored): the next frame is drawn.
  void Invalidate() { _lost = true; }

 private:
  std::uint64_t _revision = 0;
  int _width = 0;
  int _height = 0;
  bool _lost = true;
};

}  // namespace engine
