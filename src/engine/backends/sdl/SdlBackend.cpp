// The window, its run loop, window and pointer events, and screenshots.
#include "engine/SdlBackend.h"

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <span>
#include <string>

#include "SdlBackendImpl.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr std::int64_t kMaxFrameMicros = 100000;  // a long stall counts as one tenth of a second
constexpr std::int64_t kFrameMicros = 16667;      // the pace when vsync does not hold us
constexpr int kHiddenWaitMillis = 100;            // frames while minimised: ten a second
// The longest sleep of an idle window, and of one that has shown the same picture for a while.
// Behaviours that count time in their updates ask for their update in time
// (Engine::UpdateWithin); these bound the sleep for any that do not.
constexpr std::int64_t kIdleWaitMicros = 100000;
constexpr std::int64_t kLongIdleWaitMicros = 1000000;
constexpr std::int64_t kLongIdleAfterMicros = 2000000;

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t ProcessCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool Named(const char* value, std::initializer_list<const char*> names) {
  if (value == nullptr) return false;
  for (const char* n : names) {
    if (std::strcmp(value, n) == 0) return true;
  }
  return false;
}

// Whether OpenGL here can only be a software rasteriser (Mesa's llvmpipe, softpipe or swrast),
// found without loading it: told so by Mesa's own settings, or no GPU device to draw with on
// a desktop whose OpenGL would need one. `why` says what decided it.
bool OnlySoftwareOpenGl(std::string& why) {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) {
    why = "LIBGL_ALWAYS_SOFTWARE is set";
    return true;
  }
  if (Named(std::getenv("GALLIUM_DRIVER"), {"llvmpipe", "softpipe", "swr"})) {
    why = "GALLIUM_DRIVER names a software rasteriser";
    return true;
  }
  const char* video = SDL_GetCurrentVideoDriver();
  if (Named(video, {"dummy", "offscreen", "evdev"})) {
    why = std::string("the video driver is ") + video;
    return true;
  }
  if (!Named(video, {"x11", "wayland", "kmsdrm"})) return false;  // other systems: their GPU
  for (int n = 128; n < 192; ++n) {
    const std::string node = "/dev/dri/renderD" + std::to_string(n);
    if (::access(node.c_str(), R_OK | W_OK) == 0) return false;
  }
  why = "no GPU device (/dev/dri/renderD*)";
  return true;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

SdlBackend::SdlBackend(SdlOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& s = *_impl;
  s.options = std::move(options);
  s.options.width = std::max(1, s.options.width);
  s.options.height = std::max(1, s.options.height);
  s.drawableWidth = s.options.width;
  s.drawableHeight = s.options.height;
  Engine::SetBackend(this);

  // Touch and mouse are handled apart; synthetic copies of one as the other would press twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(SdlError("The window could not start"));
    return;
  }
  s.videoUp = true;
  std::string why;
  switch (s.options.renderer) {
    case SdlRenderer::Software:
      s.software = true;
      why = "asked for";
      break;
    case SdlRenderer::Gpu:
      why = "asked for";
      break;
    case SdlRenderer::Auto:
      s.software = OnlySoftwareOpenGl(why);
      if (!s.software) why = "a GPU device is there";
      break;
  }
  if (s.software) {
    // The window's pixels go straight to the screen, with no OpenGL behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  } else {
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);  // an earlier window's choice goes
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
  s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, s.options.width, s.options.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    Log::Error(SdlError("The window could not open"));
    return;
  }
  if (!s.software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (s.options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (s.renderer == nullptr) {
      why = SdlError("no GPU renderer");
      s.software = true;
    }
  }
  if (s.software) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) {
    Log::Error(SdlError("The renderer could not start"));
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(s.renderer, &info);
  Log::Info(std::string("Drawing with the ") + (s.software ? "software" : "GPU") + " renderer (" +
            (info.name != nullptr ? info.name : "?") + "): " + why);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  s.RefreshDrawableSize();
  // Trying renderers may hide and show the window again while it is made; the game must not
  // take that for going to the background.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);

  s.MakeWhite();

  s.faces.SetFiles(s.options.fontPath, s.options.boldFontPath);
  s.faces.Start();
}

SdlBackend::~SdlBackend() {
  Impl& s = *_impl;
  s.CloseAudio();
  s.ForgetText();
  s.faces.Free();
  s.FreeTextures();
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  if (s.videoUp) SDL_Quit();
  if (Engine::backend() == this) Engine::SetBackend(nullptr);
}

bool SdlBackend::ok() const { return _impl->renderer != nullptr; }
bool SdlBackend::audioOpen() const { return _impl->audioUp; }
const AudioClip* SdlBackend::musicPlaying() const { return _impl->music; }
float SdlBackend::musicVolume() const {
  return static_cast<float>(_impl->mixer.musicVolume()) /
         static_cast<float>(SoundMixer::kMaxVolume);
}
int SdlBackend::soundsPlaying() const {
  if (!_impl->audioUp) return 0;
  SDL_LockAudioDevice(_impl->audioDevice);
  const int n = _impl->mixer.voicesPlaying();
  SDL_UnlockAudioDevice(_impl->audioDevice);
  return n;
}
void SdlBackend::WaitForAudio() { _impl->FinishAudio(true); }
bool SdlBackend::softwareRenderer() const { return _impl->software; }
std::int64_t SdlBackend::firstPresentMicros() const { return _impl->firstPresent; }
const SdlFrameFigures& SdlBackend::dragFigures() const { return _impl->drag; }
bool SdlBackend::quitRequested() const { return _impl->quit; }
int SdlBackend::ScreenWidth() const { return _impl->drawableWidth; }
void SdlBackend::ReleaseTexture(const Texture& texture) { _impl->ReleaseTexture(texture); }
int SdlBackend::textureCount() const { return static_cast<int>(_impl->textures.size()); }
int SdlBackend::fontsOpened() const { return _impl->faces.opened(); }
std::int64_t SdlBackend::pixelsRedrawn() const { return _impl->pixelsRedrawn; }
const SdlRedrawChecks& SdlBackend::redrawChecks() const { return _impl->checks; }
int SdlBackend::textureCopies() const {
  int n = 0;
  for (const auto& [source, up] : _impl->textures) {
    n += up.texture != nullptr ? 1 : 0;
    for (const Impl::SizedCopy& c : up.sized) n += c.texture != nullptr ? 1 : 0;
  }
  return n;
}
int SdlBackend::ScreenHeight() const { return _impl->drawableHeight; }

void SdlBackend::RequestQuit() {
  Impl& s = *_impl;
  s.quit = true;
  if (!s.quitSent) {
    s.quitSent = true;
    Engine::SendApplicationQuit();  // the game saves here
  }
}

void SdlBackend::Impl::RefreshDrawableSize() {
  int w = 0;
  int h = 0;
  if (renderer != nullptr && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
    drawableWidth = w;
    drawableHeight = h;
  }
}

Vector2 SdlBackend::Impl::WindowToDrawable(int x, int y) const {
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(wh) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void SdlBackend::Impl::HandleEvent(const SDL_Event& e, SdlBackend& owner) {
  switch (e.type) {
    case SDL_QUIT:
      owner.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      redrawCheck.Invalidate();  // exposed, resized, shown: the window needs its picture again
      kept = false;              // drawn whole: a new surface may hold nothing
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          owner.RequestQuit();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          hidden = true;
          if (!paused) {
            paused = true;
            Engine::SendApplicationPause(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          hidden = false;
          if (paused) {
            paused = false;
            Engine::SendApplicationPause(false);
          }
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          RefreshDrawableSize();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      redrawCheck.Invalidate();  // the kept picture is gone
      kept = false;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture went with the device (phones, some desktop drivers): make them again.
      redrawCheck.Invalidate();
      FreeTextures();
      ForgetText();
      MakeWhite();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        Input::PushPointerDown(WindowToDrawable(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        Input::PushPointerUp(WindowToDrawable(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        Input::PushPointerMove(WindowToDrawable(e.motion.x, e.motion.y));
      }
      break;
    case SDL_FINGERDOWN:
      if (!fingerDown) {  // only the first finger is the pointer
        fingerDown = true;
        finger = e.tfinger.fingerId;
        Input::PushPointerDown({e.tfinger.x * static_cast<float>(drawableWidth),
                                e.tfinger.y * static_cast<float>(drawableHeight)});
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown && e.tfinger.fingerId == finger) {
        Input::PushPointerMove({e.tfinger.x * static_cast<float>(drawableWidth),
                                e.tfinger.y * static_cast<float>(drawableHeight)});
      }
      break;
    case SDL_FINGERUP:
      if (fingerDown && e.tfinger.fingerId == finger) {
        fingerDown = false;
        Input::PushPointerUp({e.tfinger.x * static_cast<float>(drawableWidth),
                              e.tfinger.y * static_cast<float>(drawableHeight)});
      }
      break;
    case SDL_KEYDOWN: {
      // Named as SDL names the key; only the keys of keyboard play reach the game. A held
      // key repeats for the moves only, and with Ctrl, Alt or the system key it is left to
      // the desktop.
      if ((e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) break;
      const Key key = Input::KeyFromName(SDL_GetKeyName(e.key.keysym.sym));
      const bool move = key == Key::Up || key == Key::Down || key == Key::Left ||
                        key == Key::Right || key == Key::W || key == Key::A || key == Key::S ||
                        key == Key::D;
      if (e.key.repeat == 0 || move) Input::PushKeyDown(key);
      break;
    }
    default:
      break;
  }
}

void SdlBackend::Impl::Present() {
  if (drawn) {
    PresentCanvas();
    if (firstPresent == 0) {
      firstPresent = SteadyMicros();
      StartAudio();  // the first frame is on screen: sound may take its time now
    }
  }
  drawn = false;
  FinishAudio(false);
}

bool SdlBackend::Impl::Frame(SdlBackend& owner, std::int64_t realDeltaMicros, std::int64_t slept) {
  // One read of the X connection a frame: each SDL_PollEvent would read it again.
  SDL_PumpEvents();
  SDL_Event e;
  while (!quit && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(e, owner);
  }
  if (quit) return false;
  RefreshDrawableSize();
  // An idle window sleeps longer than the stall limit: behaviours that count time in their
  // updates (a panel due after 10 s) must not fall behind the clock while nothing is drawn.
  Engine::RunFrame(std::clamp<std::int64_t>(realDeltaMicros, 0,
                                            std::max(kMaxFrameMicros, slept + kFrameMicros)));
  return true;
}

void SdlBackend::Step(std::int64_t realDeltaMicros) {
  if (!ok() || _impl->quit) return;
  if (_impl->Frame(*this, realDeltaMicros)) _impl->Present();
}

int SdlBackend::Run() {
  Impl& s = *_impl;
  if (!ok()) return 1;
  const double ticksPerMicro = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e6;
  const Uint64 start = SDL_GetPerformanceCounter();
  const auto micros = [&](Uint64 from) {
    return static_cast<std::int64_t>(static_cast<double>(SDL_GetPerformanceCounter() - from) /
                                     ticksPerMicro);
  };
  Uint64 last = start;
  int exitCode = 0;
  bool screenshotDone = s.options.screenshotPath.empty();
  bool idle = false;   // the last frame drew nothing
  bool paced = false;  // the last present waited for the screen (vsync)
  Uint64 lastDrawn = start;
  while (!s.quit) {
    const bool measure = Input::pointerHeld();
    const std::int64_t cpuStart = measure ? ProcessCpuMicros() : 0;
    const std::uint64_t allocationsStart =
        measure && s.options.heapAllocations != nullptr ? s.options.heapAllocations() : 0;

    std::int64_t wait = 0;
    if (s.hidden) {
      // Nothing is seen: sleep until something happens, yet keep a slow frame going so
      // downloads and timers move on.
      wait = kHiddenWaitMillis * 1000;
    } else if (idle) {
      // The screen shows the last frame already: sleep until an event comes or something is
      // due, yet not so long that behaviours counting time in their updates fall behind.
      std::int64_t longest =
          micros(lastDrawn) >= kLongIdleAfterMicros ? kLongIdleWaitMicros : kIdleWaitMicros;
      if (!screenshotDone) {
        const double due = static_cast<double>(s.options.screenshotAfter) * 1e6;
        longest =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(due) - micros(start), 0, longest);
      }
      wait = Engine::IdleMicros(longest);
    }
    // Until the first picture is on the screen nothing waits for the pace: the window shows
    // the game as soon as it can.
    if (!s.hidden && !paced && s.firstPresent != 0) {
      wait = std::max(wait, kFrameMicros - micros(last));
    }
    if (wait >= 1000) {
      SDL_Event e;
      if (s.hidden || idle) {
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait / 1000)) != 0) s.HandleEvent(e, *this);
      } else {
        SDL_Delay(static_cast<Uint32>(wait / 1000));  // the frame pace, when vsync does not hold us
      }
      if (s.quit) break;
    }

    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const auto elapsed =
        static_cast<std::int64_t>(static_cast<double>(frameStart - last) / ticksPerMicro);
    last = frameStart;
    const std::int64_t drawnBefore = s.framesDrawn;

    // The frame's present waits until a due screenshot has read it.
    if (!s.Frame(*this, elapsed, wait >= 1000 ? wait : 0)) break;
    if (!screenshotDone) {
      const double seconds = static_cast<double>(frameStart - start) / ticksPerMicro / 1e6;
      if (seconds >= static_cast<double>(s.options.screenshotAfter)) {
        screenshotDone = true;
        exitCode = SaveScreenshot(s.options.screenshotPath) ? 0 : 1;
        RequestQuit();
      }
    }
    const bool drew = s.drawn;
    s.Present();
    idle = s.framesDrawn == drawnBefore;
    if (!idle) lastDrawn = frameStart;
    if (idle && !s.hidden && s.options.atRest != nullptr &&
        NextUpdateMicros() == Engine::kNothingScheduled) {
      s.options.atRest();
    }
    paced = drew && s.options.vsync && !s.software;

    if (measure && drew && Input::pointerHeld()) {
      ++s.drag.framesDrawn;
      s.drag.cpuMicros += ProcessCpuMicros() - cpuStart;
      if (s.options.heapAllocations != nullptr) {
        s.drag.heapAllocations +=
            static_cast<std::int64_t>(s.options.heapAllocations() - allocationsStart);
      }
    }
  }
  return exitCode;
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
  Impl& s = *_impl;
  if (!ok()) {
    Log::Error("No screenshot without a window: " + path);
    return false;
  }
  if (!s.drawn) s.DrawScene(true);
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error(SdlError("No screenshot, the renderer has no size"));
    return false;
  }
  const std::size_t pitch = static_cast<std::size_t>(w) * 4;
  s.screenshotPixels.resize(pitch * static_cast<std::size_t>(h));
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s.screenshotPixels.data(),
                           static_cast<int>(pitch)) != 0) {
    Log::Error(SdlError("The screenshot could not be read"));
    return false;
  }
  // The window is opaque whatever the back buffer keeps in its alpha channel.
  for (std::size_t i = 3; i < s.screenshotPixels.size(); i += 4) s.screenshotPixels[i] = 255;
  s.screenshotPng.clear();
  if (stbi_write_png_to_func(AppendBytes, &s.screenshotPng, w, h, 4, s.screenshotPixels.data(),
                             static_cast<int>(pitch)) == 0) {
    Log::Error("The screenshot could not be encoded: " + path);
    return false;
  }
  if (!Files::WriteAllBytes(path, std::span<const std::uint8_t>(s.screenshotPng))) return false;
  Log::Info("Screenshot saved: " + path);
  return true;
}

std::int64_t SdlBackend::framesDrawn() const { return _impl->framesDrawn; }

std::int64_t SdlBackend::NextUpdateMicros() const {
  const Impl& s = *_impl;
  if (!s.hidden && s.redrawCheck.Due(s.drawableWidth, s.drawableHeight)) return 0;
  return Engine::NextUpdateMicros();
}

void SdlBackend::Render() {
  Impl& s = *_impl;
  if (s.renderer == nullptr || s.hidden) return;
  s.DrawScene();
}

void SdlBackend::SetFontPaths(std::string regular, std::string bold) {
  Impl& s = *_impl;
  s.options.fontPath = std::move(regular);
  s.options.boldFontPath = std::move(bold);
  s.ForgetText();
  s.faces.SetFiles(s.options.fontPath, s.options.boldFontPath);
}

void SdlBackend::PlaySound(const AudioClip& clip, float volume) { _impl->PlaySound(clip, volume); }
void SdlBackend::PlayMusic(const AudioClip* clip, float volume) { _impl->PlayMusic(clip, volume); }

}  // namespace engine
