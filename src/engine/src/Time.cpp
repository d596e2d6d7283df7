/*
 * Keeps game and real time as whole microseconds, so that no rounding of float seconds adds up
 * over a long run. Advance moves both clocks and counts one frame per call; the getters convert to
 * seconds on reading.
 */
#include "engine/Time.h"

#include <cmath>

namespace engine {

namespace {
std::int64_t gGame = 0, gReal = 0, gGameDelta = 0, gRealDelta = 0, gFrames = 0;
float gScale = 1.0f;
}  // namespace

float Time::time() { return static_cast<float>(static_cast<double>(gGame) / 1e6); }
float Time::deltaTime() { return static_cast<float>(static_cast<double>(gGameDelta) / 1e6); }
float Time::unscaledTime() { return static_cast<float>(static_cast<double>(gReal) / 1e6); }
float Time::unscaledDeltaTime() {
  return static_cast<float>(static_cast<double>(gRealDelta) / 1e6);
}
float Time::timeScale() { return gScale; }
void Time::SetTimeScale(float scale) { gScale = scale < 0.0f ? 0.0f : scale; }
std::int64_t Time::frameCount() { return gFrames; }
std::int64_t Time::GameMicros() { return gGame; }
std::int64_t Time::RealMicros() { return gReal; }

void Time::Advance(std::int64_t realDeltaMicros) {
  if (realDeltaMicros < 0) realDeltaMicros = 0;
  gRealDelta = realDeltaMicros;
  // A step of 16667 at scale 0.5 gives 8333.5, rounded to 8334. Scale 0 stops game time while real
  // time and the frame count go on.
  gGameDelta = std::llround(static_cast<double>(realDeltaMicros) * static_cast<double>(gScale));
  gReal += gRealDelta;
  gGame += gGameDelta;
  ++gFrames;
}

void Time::Reset() {
  gGame = gReal = gGameDelta = gRealDelta = gFrames = 0;
  gScale = 1.0f;
}

}  // namespace engine
