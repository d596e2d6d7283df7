#pragma once

#include <cstdint>

namespace engine {

// The frame clock, read once per frame. Game time is scaled by `timeScale`; real time is not.
// Time is kept in whole microseconds so that waits compare exactly frame after frame.
class Time {
 public:
  static float time();               // game seconds since start
  static float deltaTime();          // game seconds of this frame
  static float unscaledTime();       // real seconds since start
  static float unscaledDeltaTime();  // real seconds of this frame
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();

  static std::int64_t GameMicros();
  static std::int64_t RealMicros();

  // Called by the engine once per frame with the real time that passed.
  static void Advance(std::int64_t realDeltaMicros);
  static void Reset();
};

}  // namespace engine
