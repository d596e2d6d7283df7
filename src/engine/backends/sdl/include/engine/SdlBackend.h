#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace engine {

// Which renderer draws the window. Auto takes the GPU's when there is one and SDL's software
// renderer when the only OpenGL would be a software rasteriser (no GPU device, as under a
// virtual X server), which draws this game faster and in a fraction of the memory.
enum class SdlRenderer { Auto, Gpu, Software };

// Figures of the frames drawn while the pointer was held (a drag), for benchmarks.
struct SdlFrameFigures {
  std::int64_t framesDrawn = 0;
  std::int64_t cpuMicros = 0;        // of the whole process, every thread
  std::int64_t heapAllocations = 0;  // when SdlOptions::heapAllocations counts them
};

// How the window backend starts. Sizes are in window units; on a high-DPI screen the
// drawable (what the game sees as the screen) has more pixels than that.
struct SdlOptions {
  int width = 540;
  int height = 960;
  std::string title = "brixa";
  // Font files for regular and bold text. A regular file without a bold one serves both (the
  // font engine emboldens it). Neither: $BRIXA_FONT serves both, else Lato and Comfortaa Bold
  // (DejaVu Sans and DejaVu Sans Bold where those are not installed) from the system fonts.
  std::string fontPath{};
  std::string boldFontPath{};
  bool vsync = true;
  bool audio = true;
  SdlRenderer renderer = SdlRenderer::Auto;
  // The process's heap allocations so far, when something counts them (a benchmark's
  // preloaded counter); measured per drawn frame during drags.
  std::uint64_t (*heapAllocations)() = nullptr;
  // When set, Run takes a screenshot to this PNG once `screenshotAfter` seconds of real time
  // have passed, then quits the way closing the window does.
  std::string screenshotPath{};
  float screenshotAfter = 0.0f;
  // Called by Run between frames each time the window is at rest: the last frame drew nothing,
  // the picture is up to date and nothing is scheduled (NextUpdateMicros), so the screen stays
  // as it is until outside input comes. What an outside driver waits for before it looks.
  void (*atRest)() = nullptr;
  // Every drawn frame is drawn whole, as a check on the partial redraws (which redraw only the
  // screen rectangles whose content changed and must give the very same pixels).
  bool fullRedraws = false;
  // Tests: every drawn frame is drawn a second time, whole, and both pictures compared pixel
  // for pixel (SdlBackend::redrawChecks); the whole one is kept.
  bool checkPartialRedraws = false;
  // Tests: the partial redraws leave out their first rectangle, to show that the check above
  // catches a lost one.
  bool dropFirstDirtyRectForTests = false;
};

// What the check of partial redraws against whole ones found (SdlOptions::checkPartialRedraws).
struct SdlRedrawChecks {
  int framesChecked = 0;
  int partialFrames = 0;  // of them, drawn in part (not the whole screen)
  int mismatches = 0;     // frames whose partial redraw differed from the whole one
  std::string firstMismatch;
};

// The desktop window: an SDL2 window with the GPU's renderer or SDL's software one (see
// SdlRenderer), mouse and first-finger touch as the engine's pointer, sound mixed by our own
// mixer on SDL's audio device, and SDL_ttf text. The picture is kept between frames (the
// software renderer's window surface, or a target texture with the GPU's) and a drawn frame
// redraws only the rectangles whose content changed. It installs itself as the engine's backend for
// its lifetime. One at a time. Sound opens beside the game once the first frame is on screen, so a
// slow or missing sound device never delays the start; music asked for before then starts when
// sound is up.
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
  // A texture made at run time has gone: its copies on the renderer go with it.
  void ReleaseTexture(const Texture& texture) override;
  // Textures the renderer holds copies of now.
  int textureCount() const;
  // Font faces opened so far (one per weight and size in use; reopened after being let go).
  int fontsOpened() const;
  // Copies of textures held on the renderer now (at their own size and drawn at a size).
  int textureCopies() const;
  // Screen pixels redrawn by the last drawn frame (the whole screen for a full one).
  std::int64_t pixelsRedrawn() const;
  const SdlRedrawChecks& redrawChecks() const;

  // True when sound could be opened (false with audio off, before the first frame was
  // presented and the device answered, or after a logged failure).
  bool audioOpen() const;
  // The music looping now (null: none) and its volume, 0 to 1.
  const AudioClip* musicPlaying() const;
  float musicVolume() const;
  // One-shot sounds playing now.
  int soundsPlaying() const;
  // Waits until the sound device has answered (opened or failed), when it is being opened.
  void WaitForAudio();
  // True when the software renderer draws.
  bool softwareRenderer() const;
  // steady_clock microseconds at which the first frame was presented (0: not yet).
  std::int64_t firstPresentMicros() const;
  const SdlFrameFigures& dragFigures() const;
  // Frames actually drawn and presented: a frame that would show what the screen already
  // shows is skipped, so an idle game draws almost nothing.
  std::int64_t framesDrawn() const;
  // Real microseconds until the window's next frame has something to do: the engine's next
  // update, or 0 when the picture must be drawn afresh; Engine::kNothingScheduled when the
  // window is at rest and stays so until outside input comes.
  std::int64_t NextUpdateMicros() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
