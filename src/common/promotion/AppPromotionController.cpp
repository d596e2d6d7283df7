#include "common/promotion/AppPromotionController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "common/DataManager.h"
#include "common/promotion/GetAppPromotion.h"

const char* AppPromotionController::CacheFolder() const { return GetAppPromotion::APPS_FOLDER; }

bool AppPromotionController::ButtonOnWithImage() const { return DataManager::ShowCross() == 1; }

void AppPromotionController::ShapePicture(engine::Image& picture) const {
  const int w = picture.width;
  const int h = picture.height;
  const float radius = CORNER_SHARE * static_cast<float>(std::min(w, h));
  const int reach = static_cast<int>(std::ceil(radius));
  if (reach <= 0 || picture.pixels.size() != static_cast<std::size_t>(w) * h) return;
  // Only the four corner squares change: each pixel keeps the share of it that lies inside the
  // rounded outline (measured from its centre), so the edge is smooth at any size.
  for (int y = 0; y < reach && y < h; ++y) {
    for (int x = 0; x < reach && x < w; ++x) {
      const float dx = radius - (static_cast<float>(x) + 0.5f);
      const float dy = radius - (static_cast<float>(y) + 0.5f);
      if (dx <= 0.0f || dy <= 0.0f) continue;
      const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      if (cover >= 1.0f) continue;
      for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{w - 1 - x, y},
                                   std::pair{x, h - 1 - y}, std::pair{w - 1 - x, h - 1 - y}}) {
        std::uint32_t& p = picture.pixels[static_cast<std::size_t>(cy) * w + cx];
        const auto alpha = static_cast<float>(p >> 24);
        p = (p & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::lround(alpha * cover)) << 24);
      }
    }
  }
}
