/*
 * Gives the network identifiers their values: a macro defined by the build wins, and otherwise the
 * placeholder below it is used.
 */
#include "common/ads/GameAdConfig.h"

#ifndef BRIXA_ID_ZELVO
#define BRIXA_ID_ZELVO "fake-zelvo-game-0000"
#endif
#ifndef BRIXA_ID_ADMOB
#define BRIXA_ID_ADMOB "fake-admob-app-0000"
#endif
#ifndef BRIXA_BANNER_ADMOB
#define BRIXA_BANNER_ADMOB "fake-admob-banner-0000"
#endif
#ifndef BRIXA_INTER_ADMOB
#define BRIXA_INTER_ADMOB "fake-admob-interstitial-0000"
#endif
#ifndef BRIXA_VIDEO_ADMOB
#define BRIXA_VIDEO_ADMOB "fake-admob-rewarded-0000"
#endif
#ifndef BRIXA_OPEN_AD_ADMOB
#define BRIXA_OPEN_AD_ADMOB "fake-admob-app-open-0000"
#endif

// String literals make these constants ready before any dynamic initialisation, so static objects
// elsewhere can read them in any order.
const char* const GameAdConfig::ID_ZELVO = BRIXA_ID_ZELVO;
const char* const GameAdConfig::ID_ADMOB = BRIXA_ID_ADMOB;
const char* const GameAdConfig::BANNER_ADMOB = BRIXA_BANNER_ADMOB;
const char* const GameAdConfig::INTER_ADMOB = BRIXA_INTER_ADMOB;
const char* const GameAdConfig::VIDEO_ADMOB = BRIXA_VIDEO_ADMOB;
const char* const GameAdConfig::OPEN_AD_ADMOB = BRIXA_OPEN_AD_ADMOB;
