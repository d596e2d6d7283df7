// The page: the canvas, the animation-frame loop, pointer and lifecycle events, and sound.
#include "engine/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "WebBackendImpl.h"
#include "engine/AudioSource.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr std::int64_t kMaxFrameMicros = 100000;  // a long stall counts as one tenth of a second

WebBackend* gCurrent = nullptr;  // the page's events reach the backend through it

}  // namespace

WebBackend::WebBackend(WebOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& s = *_impl;
  s.options = std::move(options);
  Engine::SetBackend(this);
  gCurrent = this;
  if (brixa_js_init(s.options.canvas.c_str(), s.options.dataFolder.c_str(),
                    s.options.audio ? 1 : 0) == 0) {
    Log::Error("The page has no canvas to draw on: " + s.options.canvas);
    return;
  }
  s.canvasUp = true;
  brixa_js_screen(&s.width, &s.height);
}

WebBackend::~WebBackend() {
  if (_impl->running) brixa_js_stop();
  if (gCurrent == this) gCurrent = nullptr;
  if (Engine::backend() == this) Engine::SetBackend(nullptr);
}

bool WebBackend::ok() const { return _impl->canvasUp; }
bool WebBackend::paused() const { return _impl->paused; }
int WebBackend::ScreenWidth() const { return _impl->width; }
int WebBackend::ScreenHeight() const { return _impl->height; }
std::int64_t WebBackend::framesDrawn() const { return _impl->framesDrawn; }

std::int64_t WebBackend::NextUpdateMicros() const {
  const Impl& s = *_impl;
  if (s.canvasUp && !s.paused && s.redrawCheck.Due(s.width, s.height)) return 0;
  return Engine::NextUpdateMicros();
}

void WebBackend::NoteSleep(double millis) {
  _impl->sleptMillis = millis < 0.0 ? -1.0 : (millis > 20.0 ? millis : 0.0);
}

std::optional<std::string> WebBackend::AddressParameter(const char* name) {
  char value[256];
  const int length = brixa_js_address_parameter(name, value, sizeof value);
  if (length < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(length));
}

void WebBackend::Run() {
  Impl& s = *_impl;
  if (!ok() || s.running) return;
  s.running = true;
  // Animation frames while something is due, which stop while the page is hidden; none at
  // all on a still board (brixa_web_frame).
  brixa_js_run();
}

void WebBackend::Impl::PollEvents() {
  BrixaWebEvent e{};
  while (brixa_js_poll(&e) != 0) {
    const Vector2 at{e.x, e.y};
    switch (e.kind) {
      case kWebPointerDown:
        Input::PushPointerDown(at);
        break;
      case kWebPointerMove:
        Input::PushPointerMove(at);
        break;
      case kWebPointerUp:
        Input::PushPointerUp(at);
        break;
      case kWebKeyDown: {
        const auto index = static_cast<std::size_t>(e.x);
        if (e.x >= 0.0f && index < std::size(kWebKeyNames)) {
          Input::PushKeyDown(Input::KeyFromName(kWebKeyNames[index]));
        }
        break;
      }
      default:
        break;
    }
  }
}

void WebBackend::Step(std::int64_t realDeltaMicros) {
  Impl& s = *_impl;
  if (!ok()) return;
  if (s.running) {
    // Animation frames come only to a page that is seen: one arriving while paused means the
    // page is back, whichever of its events said so (or none did).
    if (s.paused && brixa_js_page_visible() != 0) SetPageHidden(false);
    // Driven by the page: the time since the last animation frame.
    const double now = brixa_js_now();
    realDeltaMicros =
        s.lastFrameMillis < 0.0
            ? 0
            : static_cast<std::int64_t>(std::llround((now - s.lastFrameMillis) * 1e3));
    s.lastFrameMillis = now;
  }
  const double begin = brixa_js_now();
  s.drewThisFrame = false;
  if (s.running && s.firstPicture && !s.paused) {
    s.firstPicture = false;
    // The page's first animation frame only draws the scene as it was built, so that the
    // player sees it as soon as it can be seen; the engine's first frame (the scene's
    // behaviours starting, the page's events) runs in the next animation frame, with no time
    // passed, as if it had come first.
    brixa_js_screen(&s.width, &s.height);
    s.DrawScene();
    s.lastFrameMillis = -1.0;
    brixa_js_frame_cost(brixa_js_now() - begin, s.drewThisFrame ? 1 : 0);
    return;
  }
  s.PollEvents();
  brixa_js_screen(&s.width, &s.height);
  // A page that slept until a deadline or until woken is not stalled: behaviours that count
  // time must not fall behind the clock while nothing was drawn.
  std::int64_t longest = kMaxFrameMicros;
  if (s.sleptMillis < 0.0) {
    longest = std::max(longest, realDeltaMicros);
  } else if (s.sleptMillis > 0.0) {
    longest = std::max(longest, static_cast<std::int64_t>(s.sleptMillis * 1e3) + kMaxFrameMicros);
  }
  s.sleptMillis = 0.0;
  Engine::RunFrame(std::clamp<std::int64_t>(realDeltaMicros, 0, longest));
  brixa_js_frame_cost(brixa_js_now() - begin, s.drewThisFrame ? 1 : 0);
}

void WebBackend::SetPageHidden(bool hidden) {
  Impl& s = *_impl;
  brixa_js_page_hidden(hidden ? 1 : 0);  // sound stops with the page
  if (hidden == s.paused) return;
  s.paused = hidden;
  if (!hidden) s.redrawCheck.Invalidate();  // whatever the browser kept, draw it afresh
  // Going to the background writes the pending preferences, and the page's storage keeps
  // every file as it is written: a page closed now loses nothing.
  Engine::SendApplicationPause(hidden);
  // The first frame after coming back must not count the time spent hidden.
  s.lastFrameMillis = -1.0;
}

void WebBackend::Render() {
  Impl& s = *_impl;
  if (!s.canvasUp || s.paused) return;
  s.DrawScene();
}

void WebBackend::ReleaseTexture(const Texture& texture) { _impl->Release(texture); }

void WebBackend::PlaySound(const AudioClip& clip, float volume) {
  if (!_impl->options.audio || clip.samples().empty()) return;
  brixa_js_sound(reinterpret_cast<std::uintptr_t>(&clip), clip.samples().data(),
                 static_cast<int>(clip.samples().size()), std::clamp(volume, 0.0f, 1.0f));
}

void WebBackend::PlayMusic(const AudioClip* clip, float volume) {
  if (!_impl->options.audio) return;
  if (clip == nullptr || clip->samples().empty()) {
    brixa_js_music(0, nullptr, 0, 0.0f);
    return;
  }
  brixa_js_music(reinterpret_cast<std::uintptr_t>(clip), clip->samples().data(),
                 static_cast<int>(clip->samples().size()), std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace engine

// For whatever drives the page from outside: milliseconds until the next frame has something
// to do, or -1 when nothing is scheduled.
extern "C" EMSCRIPTEN_KEEPALIVE double brixa_web_next_update_ms() {
  if (engine::gCurrent == nullptr) return -1.0;
  const std::int64_t next = engine::gCurrent->NextUpdateMicros();
  return next == engine::Engine::kNothingScheduled ? -1.0 : static_cast<double>(next) / 1000.0;
}

// The page's frame: runs one engine frame and says when the next is due, in milliseconds from
// now (-1: nothing is scheduled, the page sleeps until woken).
extern "C" EMSCRIPTEN_KEEPALIVE double brixa_web_frame() {
  engine::WebBackend* b = engine::gCurrent;
  if (b == nullptr) return -1.0;
  b->Step(0);  // the real time comes from the page's clock
  const double next = brixa_web_next_update_ms();
  b->NoteSleep(next);
  return next;
}

// The page's lifecycle events call in here at once, outside any frame: once the page is
// hidden no animation frame may come again, so the game must save before the event returns.
extern "C" EMSCRIPTEN_KEEPALIVE void brixa_web_lifecycle(int hidden) {
  if (engine::gCurrent != nullptr) engine::gCurrent->SetPageHidden(hidden != 0);
}
