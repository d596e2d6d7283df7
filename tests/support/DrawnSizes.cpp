/*
 * Measures how many pixels each sprite and picture covers in a freshly collected draw list, and
 * lets that same list judge whether a copy of that size is worth making.
 */
#include "support/DrawnSizes.h"

#include <cmath>

#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/SpriteDisplay.h"

std::vector<std::string> OversizedCopies(int screenWidth, int screenHeight) {
  engine::DrawList list;
  list.Collect(screenWidth, screenHeight);
  std::vector<std::string> found;
  for (const engine::DrawList::Item& item : list.items()) {
    engine::Vector2 world{};
    if (item.kind == engine::DrawList::Kind::Sprite) {
      const auto* sd = static_cast<const engine::SpriteDisplay*>(item.what);
      world = {sd->sprite->worldWidth(), sd->sprite->worldHeight()};
    } else if (item.kind == engine::DrawList::Kind::Image) {
      const auto* iw = static_cast<const engine::ImageWidget*>(item.what);
      if (iw->sprite == nullptr) continue;  // a filled box: nothing to copy
      world = iw->size;
    } else {
      continue;
    }
    const engine::Vector3 scale = item.what->gameObject()->lossyScale();
    // A mirrored object has a negative scale, hence the absolute value: 2 units wide at scale -1.5
    // and 100 pixels per unit gives 300. A fraction of a pixel truncates to 0, which the check
    // below skips.
    const auto w = static_cast<int>(world.x * std::fabs(scale.x) * list.pixelsPerUnit());
    const auto h = static_cast<int>(world.y * std::fabs(scale.y) * list.pixelsPerUnit());
    if (w > 0 && h > 0 && !list.WorthASizedCopy(w, h)) {
      found.push_back(item.what->gameObject()->name() + " " + std::to_string(w) + "x" +
                      std::to_string(h));
    }
  }
  return found;
}
