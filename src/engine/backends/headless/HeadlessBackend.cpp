/*
 * Drives the engine by hand: RunSeconds turns a duration into a frame count and Step runs those
 * frames, each length derived from the running total so rounding never builds up. Pointer calls go
 * straight to Input, and sound requests only leave a count and the last music clip.
 */
#include "engine/HeadlessBackend.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Downloads.h"
#include "engine/DrawRevision.h"
#include "engine/Input.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height) : _width(width), _height(height) {
  Engine::SetBackend(this);
}

HeadlessBackend::~HeadlessBackend() {
  // A backend registered after this one stays in place.
  if (Engine::backend() == this) Engine::SetBackend(nullptr);
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  _width = width;
  _height = height;
}

void HeadlessBackend::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Frame n ends at round(n * 1e6 / 60) microseconds.
    const std::int64_t n = _frames + 1;
    // Adding 30, half the divisor, rounds to nearest: ends fall at 16667, 33333 and 50000.
    const std::int64_t end = (n * 1000000 + 30) / 60;
    const std::int64_t start = (_frames * 1000000 + 30) / 60;
    _frames = n;
    if (settleDownloads) Downloads::Settle();
    // Read before the frame runs, since running it can change what is scheduled.
    const bool still = watchStillness && Engine::NextUpdateMicros() == Engine::kNothingScheduled;
    const std::uint64_t revision = DrawRevision::current();
    Engine::RunFrame(end - start);
    if (still && DrawRevision::current() != revision) ++_unscheduledChanges;
  }
}

void HeadlessBackend::RunSeconds(float seconds) {
  const double frames = static_cast<double>(seconds) * 60.0;
  // The small allowance absorbs float error: 0.1f gives 6.00000009, which must be 6 frames, not 7.
  const std::int64_t target = static_cast<std::int64_t>(std::ceil(frames - 1e-6));
  Step(static_cast<int>(target));
}

void HeadlessBackend::PointerDown(Vector2 screen) { Input::PushPointerDown(screen); }
void HeadlessBackend::PointerMove(Vector2 screen) { Input::PushPointerMove(screen); }
void HeadlessBackend::PointerUp(Vector2 screen) { Input::PushPointerUp(screen); }

Vector2 HeadlessBackend::WorldToScreen(Vector3 world) {
  Camera* c = Camera::main();
  return c != nullptr ? c->WorldToScreenPoint(world) : Vector2{};
}

void HeadlessBackend::PlaySound(const AudioClip&, float) { ++_sounds; }
void HeadlessBackend::PlayMusic(const AudioClip* clip, float) { _music = clip; }

}  // namespace engine
