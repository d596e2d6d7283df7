#pragma once

#include <cstdint>

namespace engine {

// One number that grows with every change that can alter what the screen shows: a drawable's
// sprite, colour, size, order or text, a texture's pixels, an object's transform or active
// flag, a behaviour going live or not. A window that presented the frame of revision N has
// nothing to draw while the revision is still N, and finds that out without looking at a
// single drawable.
class DrawRevision {
 public:
  static std::uint64_t current() { return _revision; }
  static void Bump() { ++_revision; }

 private:
  static inline std::uint64_t _revision = 1;
};

}  // namespace engine
