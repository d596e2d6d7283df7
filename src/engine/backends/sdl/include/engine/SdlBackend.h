#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace engine {

// How the window backend starts. Sizes are in window units; on a high-DPI screen the
// drawable (what the game sees as the screen) has more pixels than that.
struct SdlOptions {
  int width = 540;
  int height = 960;
  std::string title = "brixa";
  // Font files for regular and bold text. A regular file without a bold one serves both (the
  // font engine emboldens it). Neither: $BRIXA_FONT serves both, else DejaVu Sans and DejaVu
  // Sans Bold from the system fonts.
  std::string fontPath{};
  std::string boldFontPath{};
  bool vsync = true;
  bool audio = true;
  // When set, Run takes a screenshot to this PNG once `screenshotAfter` seconds of real time
  // have passed, then quits the way closing the window does.
  std::string screenshotPath{};
  float screenshotAfter = 0.0f;
};

// The desktop window: an SDL2 window with an accelerated renderer (software when none can
// be made), mouse and first-finger touch as the engine's pointer, SDL_mixer sound and
// SDL_ttf text. It installs itself as the engine's backend for its lifetime. One at a time.
class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(SdlOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when the window or its renderer could not be made (the reason was logged).
  bool ok() const;

  // Runs frames until the window is closed or RequestQuit is called; returns the program's
  // exit code (non-zero when the window never opened or a requested screenshot failed).
  int Run();
  // One frame by hand: handles the pending window and input events, runs the engine frame
  // with the given real time and shows the result. Does nothing once quitting.
  void Step(std::int64_t realDeltaMicros);
  // Ends the run loop after telling the game it is quitting (once).
  void RequestQuit();
  bool quitRequested() const;

  // Writes what the renderer shows as a PNG file. Reads the frame just drawn when it has not
  // been presented yet (during a frame, after the render step), else draws the scene as it
  // stands first. False, with a logged error, when it cannot read or write.
  bool SaveScreenshot(const std::string& path);

  // Switches the text fonts (empty: the default described in SdlOptions); text is drawn
  // again with the new faces.
  void SetFontPaths(std::string regular, std::string bold);

  int ScreenWidth() const override;
  int ScreenHeight() const override;
  void Render() override;
  void PlaySound(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip* clip, float volume) override;

  // True when sound could be opened (false with audio off, or after a logged failure).
  bool audioOpen() const;
  // Frames actually drawn and presented: a frame that would show what the screen already
  // shows is skipped, so an idle game draws almost nothing.
  std::int64_t framesDrawn() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
