#pragma once

#include "common/promotion/PromotionView.h"

// The large promotion panel: an app's big picture and name, and a close action. Its button
// always comes on with the picture.
class PanelPromotion : public PromotionView {
 public:
  ENGINE_CLONEABLE(PanelPromotion)
  // Bound by the scene to the panel's close control: switches the panel off.
  void Close();

 protected:
  const char* CacheFolder() const override;
  const std::string& ImageAddress(const AppPromotionData& record) const override {
    return record.fullImage;
  }
  bool ButtonOnWithImage() const override { return true; }
};
