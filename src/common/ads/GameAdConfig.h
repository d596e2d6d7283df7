#pragma once

// The ad constants of both networks. The identifiers are build settings (CMake cache
// variables BRIXA_ID_ZELVO, BRIXA_ID_ADMOB, BRIXA_BANNER_ADMOB, BRIXA_INTER_ADMOB,
// BRIXA_VIDEO_ADMOB, BRIXA_OPEN_AD_ADMOB); their defaults are plainly fake test values.
class GameAdConfig {
 public:
  static const char* const ID_ZELVO;  // game identifier at network B
  static constexpr const char* INTER_ZELVO = "Interstitial_Android";
  static constexpr const char* VIDEO_ZELVO = "Rewarded_Android";

  static const char* const ID_ADMOB;  // application identifier at network A (platform settings)
  static const char* const BANNER_ADMOB;
  static const char* const INTER_ADMOB;
  static const char* const VIDEO_ADMOB;
  static const char* const OPEN_AD_ADMOB;

  // Automatic reloads after load failures before giving up, and the step of the growing wait
  // (the k-th reload waits k × the step, in seconds).
  static constexpr int MAX_REQUEST_BANNER = 5;
  static constexpr int TIME_RELOAD_BANNER = 15;
  static constexpr int MAX_REQUEST_INTER = 5;
  static constexpr int TIME_RELOAD_INTER = 15;
  static constexpr int MAX_REQUEST_VIDEO = 5;
  static constexpr int TIME_RELOAD_VIDEO = 15;

  static constexpr const char* ADMOB = "admob";
  static constexpr const char* ZELVO = "zelvo";
};
