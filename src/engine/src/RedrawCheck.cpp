#include "engine/RedrawCheck.h"

#include "engine/DrawRevision.h"

namespace engine {

bool RedrawCheck::Begin(int width, int height, bool force) {
  const std::uint64_t revision = DrawRevision::current();
  if (!force && !_lost && revision == _revision && width == _width && height == _height) {
    return false;
  }
  _revision = revision;
  _width = width;
  _height = height;
  _lost = false;
  return true;
}

}  // namespace engine
