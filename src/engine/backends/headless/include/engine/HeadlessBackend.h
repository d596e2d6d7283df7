#pragma once

#include <cstdint>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {

// Runs frames at a fixed step of 1/60 s of game and real time, on a screen of a set size in
// pixels, with the pointer injected by the caller. Sixty frames are exactly one second: the
// step alternates between 16667 and 16666 microseconds. Tests and the script runner drive the
// game with it; it draws nothing and records what the audio model asked for.
class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(int width = 1080, int height = 1920);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  int ScreenWidth() const override { return _width; }
  int ScreenHeight() const override { return _height; }
  void SetScreenSize(int width, int height);

  void Step(int frames = 1);
  // Runs frames until at least `seconds` of real time have passed.
  void RunSeconds(float seconds);
  std::int64_t frames() const { return _frames; }

  // Once set, each frame first waits on the wall clock for the downloads in flight to end
  // (Downloads::Settle, bounded by their limits): a transfer started in frame N is answered in
  // frame N + 1 however fast the machine or the network, so a seed and a script give the same
  // session everywhere. Set by the headless program; tests that count frames of a download in
  // flight leave it off.
  bool settleDownloads = false;

  // Once set, counts the frames that began with nothing scheduled (Engine::NextUpdateMicros)
  // and still changed what the screen shows: the work of a behaviour that moves or counts in
  // its updates without asking for its next update, which a still window or page would skip.
  bool watchStillness = false;
  std::int64_t unscheduledChanges() const { return _unscheduledChanges; }

  void PointerDown(Vector2 screen);
  void PointerMove(Vector2 screen);
  void PointerUp(Vector2 screen);
  // World to screen pixels through the main camera (the inverse of the camera's mapping).
  static Vector2 WorldToScreen(Vector3 world);

  void PlaySound(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip* clip, float volume) override;
  int soundsPlayed() const { return _sounds; }
  const AudioClip* music() const { return _music; }

 private:
  int _width;
  int _height;
  std::int64_t _frames = 0;
  std::int64_t _unscheduledChanges = 0;
  int _sounds = 0;
  const AudioClip* _music = nullptr;
};

}  // namespace engine
