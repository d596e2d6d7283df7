#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class AudioClip;
struct Texture;

// What a backend supplies to the engine: the screen and the presentation of a frame. The
// headless backend keeps nothing but a size; the window backend draws and plays sound.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Draws the scene as it stands after the frame's updates and routines.
  virtual void Render() {}
  // Plays a clip once at a volume from 0 to 1.
  virtual void PlaySound(const AudioClip& /*clip*/, float /*volume*/) {}
  // Starts, stops or changes the one looping music clip; null stops it. A window plays the
  // clip's own samples as it goes: the clip outlives its playing.
  virtual void PlayMusic(const AudioClip* /*clip*/, float /*volume*/) {}
  // A texture made at run time is going away: drop any copy made of it.
  virtual void ReleaseTexture(const Texture& /*texture*/) {}
};

// The frame driver. One frame runs, in this order: clock, main-thread queue, pointer events,
// Start of new behaviours, Update, routines whose wait is over, render, end-of-frame
// routines, deferred destruction, then a pending scene change.
class Engine {
 public:
  static void SetBackend(Backend* backend);
  static Backend* backend();

  static void RunFrame(std::int64_t realDeltaMicros);
  static bool InFrame();
  // How long, in real microseconds and at most `longest`, nothing is due: no posted task, no
  // pointer event or held pointer, no routine that may go on sooner, no update asked for
  // sooner, and no download in flight (downloads move on in frames: then a few milliseconds).
  // A window whose last frame drew nothing may sleep that long (or until an event comes).
  static std::int64_t IdleMicros(std::int64_t longest);
  // When the next update is due, in real microseconds from now (0: the next frame), or
  // kNothingScheduled: no posted task, no input queued or held pointer, no scene to build or
  // switch to, no download in flight, no
  // routine waiting on a time, a next frame, an end of frame or a condition, and no update asked
  // for. Read between frames. A still screen stays still until outside input comes once nothing is
  // scheduled: what a test waits for before it checks that nothing is drawn.
  static constexpr std::int64_t kNothingScheduled = INT64_MAX;
  static std::int64_t NextUpdateMicros();
  // Asked for by a behaviour that counts time in its updates (a countdown, a delay before
  // something shows or goes): another update within `seconds` of real time, even on a still
  // screen. Holds for the frame it was asked in: a behaviour still counting asks again.
  static void UpdateWithin(float seconds);

  // Runs a callable on the main thread at the start of the next frame (SDK and download
  // completions arrive this way).
  static void Post(std::function<void()> task);

  // Application notifications, delivered to every live behaviour at once. Going to the
  // background and quitting then write the pending preferences, as a phone's platform does.
  static void SendApplicationPause(bool paused);
  static void SendApplicationQuit();

  // Destroys every object, template, routine and scene and forgets registered resources: the
  // engine alone. The game's own state lives in objects that their owners make and destroy,
  // so nothing above the engine has a part in this. Tests call it between cases; a program
  // never needs to.
  static void Reset();
};

}  // namespace engine
