#pragma once

#include <functional>
#include <string>

#include "common/ads/VideoResult.h"

// Outcome of the remote services' dependency check. Nothing has been checked until the remote
// services start.
enum class DependencyStatus {
  NotChecked,
  Available,
  Unavailable,
};

// The process-wide state that is not stored: the visible world size, the start-up flag, the
// once-per-game continue right and the pending rewarded-video callbacks. Main thread only.
class Context {
 public:
  static float screenW;        // width of the visible world, in world units
  static float screenH;        // height of the visible world, in world units
  static bool isInit;          // the start-up has run in this process
  static bool canContinue;     // the current game may still be continued once by a video
  static float timeStartGame;  // reference time of the promotion loader
  static DependencyStatus dependencyStatus;
  static bool firebaseInitialized;                    // the remote services are ready
  static std::function<void()> CallbackVideoSuccess;  // the pending video was watched to the end
  static std::function<void()> CallbackVideoFailed;   // it was not

  // The process start-up: counts the launch, reads the stored continue right and measures the
  // visible world. Runs once per process; later calls do nothing.
  static void Init();
  // Starts the remote services: their dependency check, then (when they are available)
  // InitializeFirebase. Returns at once; step 5 of Init.
  static void InitFirebase();
  // Marks the remote services ready and starts the configuration fetch.
  static void InitializeFirebase();
  // Recomputes screenW and screenH from the main camera and the screen's pixel size.
  static void getScreenSize();

  // The one entry for watching a rewarded video: network A first, else network B. Later runs
  // exactly one of the callbacks (either may be empty); with no video ready it shows a notice
  // and runs neither, keeping the callbacks stored before. `reason` names the purpose
  // ("continue", "use_item_1"); nothing reads it. A callback into a scene object should hold
  // it weakly (WeakCallback), since the result may come after the scene changed.
  static void ShowVideoAds(const std::string& reason, std::function<void()> callbackSuccess,
                           std::function<void()> callbackFailed);
  // The result of the video ShowVideoAds started: the popup the result calls for, then the
  // success or the failure callback. Both are taken before one runs, so a second report of the
  // same show runs nothing.
  static void HandleVideoReward(VideoResult result);

  // Back to the values of a fresh process. Registered as an engine reset hook, so every
  // engine reset (each test case) starts from them.
  static void ResetForTests();
};
