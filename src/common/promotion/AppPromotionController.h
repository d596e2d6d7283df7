#pragma once

#include "common/promotion/PromotionView.h"

// The small promotion view: an app's icon and name. Its button comes on with the icon only
// when "ShowCross" is 1.
class AppPromotionController : public PromotionView {
 public:
  ENGINE_CLONEABLE(AppPromotionController)
  static constexpr float CORNER_SHARE = 0.22f;  // corner radius, as a share of the shorter side

 protected:
  const char* CacheFolder() const override;
  const std::string& ImageAddress(const AppPromotionData& record) const override {
    return record.image;
  }
  bool ButtonOnWithImage() const override;
  // App icons are shown with rounded corners, as a phone's home screen shows them.
  void ShapePicture(engine::Image& picture) const override;
};
