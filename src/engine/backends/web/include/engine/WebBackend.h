#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {

class TextLabel;

// How the page backend starts.
struct WebOptions {
  // The canvas the game draws on, as a CSS selector.
  std::string canvas = "#canvas";
  // The persistent data folder in the page's file system. Every file written there is kept in
  // the browser's local storage at once and comes back on the next visit.
  std::string dataFolder = "/data";
  bool audio = true;
};

// The game in a web page: the engine's rendering model drawn on a 2D canvas at the screen's
// real pixel density (sprites as images made from their pixels, those drawn by code at the
// size they cover on screen, labels with the canvas's text drawing; a frame that would show
// the same picture is not drawn), pointer events from mouse, pen and the first finger as the
// engine's pointer, sound through WebAudio, the browser's animation frames as the frame clock, and
// the page's lifecycle as the application's: a hidden or closed page pauses the game, which saves.
// It installs itself as the engine's backend for its lifetime. One at a time.
class WebBackend final : public Backend {
 public:
  explicit WebBackend(WebOptions options = {});
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // False when the canvas was not found or has no 2D context (the reason was logged).
  bool ok() const;

  // Hands the frames to the browser's animation frames and returns at once; the page goes on
  // running them after main returns. The backend must outlive the page.
  void Run();
  // One frame: the pending page events, then the engine frame, drawn on the canvas. By hand
  // it runs the given real time; once Run has started the frames, the page's clock gives it.
  void Step(std::int64_t realDeltaMicros);

  // The page was hidden (or is going away) or shown again; called from the page's events.
  void SetPageHidden(bool hidden);
  bool paused() const;

  int ScreenWidth() const override;
  int ScreenHeight() const override;
  void Render() override;
  void ReleaseTexture(const Texture& texture) override;
  void PlaySound(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip* clip, float volume) override;

  // Frames drawn on the canvas; a frame that would show the same picture is not drawn.
  std::int64_t framesDrawn() const;
  // Real microseconds until the page's next frame has something to do: the engine's next
  // update, or 0 when the canvas still has to be drawn afresh; Engine::kNothingScheduled
  // when the page is at rest and stays so until outside input comes.
  std::int64_t NextUpdateMicros() const;
  // The page sleeps after this frame for `millis` (negative: until woken); see Step.
  void NoteSleep(double millis);

  // A parameter of the page's address (`?name=value`), cut at 255 bytes; none when absent.
  static std::optional<std::string> AddressParameter(const char* name);
  // The size in pixels a label's text covers when the page draws it on a screen of
  // `pixelsPerUnit`, before its object's scale, measured by the canvas.
  static bool MeasureText(const TextLabel& label, float pixelsPerUnit, Vector2& size);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
