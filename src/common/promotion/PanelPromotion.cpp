/*
 * Gives the large panel its own cache folder and its closing action.
 */
#include "common/promotion/PanelPromotion.h"

#include "common/promotion/GetAppPromotion.h"

const char* PanelPromotion::CacheFolder() const { return GetAppPromotion::APPS_PROMOTION_FOLDER; }

void PanelPromotion::Close() { gameObject()->SetActive(false); }
