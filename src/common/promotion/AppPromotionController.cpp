#include "common/promotion/AppPromotionController.h"

#include "common/DataManager.h"
#include "common/promotion/GetAppPromotion.h"

const char* AppPromotionController::CacheFolder() const { return GetAppPromotion::APPS_FOLDER; }

bool AppPromotionController::ButtonOnWithImage() const { return DataManager::ShowCross() == 1; }
