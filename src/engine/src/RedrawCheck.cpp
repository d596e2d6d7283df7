/*
 * Tells whether something must be drawn again; Begin records the revision and size it answers for,
 * so asking again with nothing changed gives false unless forced.
 */
#include "engine/RedrawCheck.h"

#include "engine/DrawRevision.h"

namespace engine {

bool RedrawCheck::Due(int width, int height) const {
  return _lost || DrawRevision::current() != _revision || width != _width || height != _height;
}

bool RedrawCheck::Begin(int width, int height, bool force) {
  if (!force && !Due(width, height)) return false;
  const std::uint64_t revision = DrawRevision::current();
  _revision = revision;
  _width = width;
  _height = height;
  _lost = false;
  return true;
}

}  // namespace engine
