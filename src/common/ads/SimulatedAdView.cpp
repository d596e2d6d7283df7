#include "common/ads/SimulatedAdView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/ads/GameAdConfig.h"
#include "common/ads/StandInAdNetworkA.h"
#include "common/ads/StandInAdNetworkB.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/ImageWidget.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using Format = AdNetworkA::Format;

namespace {
// Above every layer and draw order the game uses.
constexpr int kLayer = 1000;
constexpr int kOrder = 500;
constexpr float kZ = -9.5f;  // just in front of the camera's near side of the game

constexpr Color kShade{0.05f, 0.06f, 0.10f, 1.0f};
constexpr Color kCard{0.15f, 0.17f, 0.25f, 1.0f};
constexpr Color kGold{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Color kInk{0.93f, 0.94f, 0.97f, 1.0f};
constexpr Color kInkDim{0.66f, 0.69f, 0.78f, 1.0f};
constexpr Color kCloseFace{0.93f, 0.94f, 0.97f, 1.0f};
constexpr Color kCloseInk{0.10f, 0.11f, 0.16f, 1.0f};
constexpr Color kStrip{0.98f, 0.85f, 0.30f, 1.0f};
constexpr Color kStripInk{0.16f, 0.11f, 0.02f, 1.0f};

// The art is drawn by code at the size it covers on screen (so a window draws it with plain
// copies, and it stays sharp at any size); the plain rectangles are filled boxes, no art at
// all.

// Coverage of a pixel whose centre is `d` pixels outside a shape's edge: a one-pixel ramp.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// White with the shape's coverage as alpha, one pixel at a time.
template <class Outside>
void Fill(std::uint32_t* out, int w, int h, Outside outside) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float a = Coverage(outside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255.0f));
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          (alpha << 24) | 0x00FFFFFFu;
    }
  }
}

// A white disc filling its square, made once for the process.
// Drawn once: the engine keeps the art by name for as long as the process runs.
const engine::Sprite* Disc() {
  if (const engine::Sprite* made = engine::Assets::FindSprite("ads.disc")) return made;
  return [] {
    constexpr int n = 64;
    engine::Texture* t =
        engine::Assets::CreateDrawnTexture("ads.disc", n, n, [](std::uint32_t* out, int w, int h) {
          const float r = static_cast<float>(std::min(w, h)) * 0.5f;
          Fill(out, w, h, [w, h, r](float x, float y) {
            return std::hypot(x - static_cast<float>(w) * 0.5f, y - static_cast<float>(h) * 0.5f) -
                   r;
          });
        });
    ++t->revision;
    return engine::Assets::CreateSprite("ads.disc", t, static_cast<float>(n));
  }();
}

// A white rectangle with round corners, for the card behind the texts: one world unit wide,
// its corners round on screen however it is stretched.
const engine::Sprite* RoundedBox() {
  if (const engine::Sprite* made = engine::Assets::FindSprite("ads.box")) return made;
  return [] {
    constexpr int width = 96, height = 68;
    constexpr float radius = 10.0f;
    engine::Texture* t = engine::Assets::CreateDrawnTexture(
        "ads.box", width, height, [](std::uint32_t* out, int w, int h) {
          const float fw = static_cast<float>(w), fh = static_cast<float>(h);
          const float r = radius * std::min(fw / width, fh / height);
          Fill(out, w, h, [fw, fh, r](float x, float y) {
            const float dx = x - std::clamp(x, r, fw - r);
            const float dy = y - std::clamp(y, r, fh - r);
            return std::sqrt(dx * dx + dy * dy) - r;
          });
        });
    ++t->revision;
    return engine::Assets::CreateSprite("ads.box", t, static_cast<float>(width));
  }();
}

// A white cross with round ends filling its square, for the close button's face.
const engine::Sprite* Cross() {
  if (const engine::Sprite* made = engine::Assets::FindSprite("ads.cross")) return made;
  constexpr int n = 64;
  engine::Texture* t =
      engine::Assets::CreateDrawnTexture("ads.cross", n, n, [](std::uint32_t* out, int w, int h) {
        const float s = static_cast<float>(std::min(w, h));
        const float r = s * 0.09f;
        Fill(out, w, h, [s, r](float x, float y) {
          // Distance to the nearer diagonal, kept to the segment between the corners' insets.
          const float lo = s * 0.2f, hi = s * 0.8f;
          auto segment = [&](float ax, float ay, float bx, float by) {
            const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
            const float k = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            return std::hypot(px - dx * k, py - dy * k) - r;
          };
          return std::min(segment(lo, lo, hi, hi), segment(hi, lo, lo, hi));
        });
      });
  ++t->revision;
  return engine::Assets::CreateSprite("ads.cross", t, static_cast<float>(n));
}

GameObject* Part(GameObject* parent, const char* name) {
  GameObject* o = GameObject::Create(name);
  o->SetParent(parent, false);
  return o;
}

GameObject* Panel(GameObject* parent, const char* name, const engine::Sprite* sprite, Color color,
                  int order) {
  GameObject* o = Part(parent, name);
  auto* s = o->AddComponent<engine::SpriteDisplay>();
  s->sprite = sprite;
  s->color = color;
  s->sortingOrder = order;
  return o;
}

// A plain rectangle, one world unit square before its object's scale.
GameObject* Box(GameObject* parent, const char* name, Color color, int order) {
  GameObject* o = Part(parent, name);
  auto* box = o->AddComponent<engine::ImageWidget>();
  box->color = color;
  box->sortingOrder = order;
  return o;
}

engine::TextLabel* Text(GameObject* parent, const char* name, float size, Color color, bool bold,
                        int order) {
  GameObject* o = Part(parent, name);
  auto* l = o->AddComponent<engine::TextLabel>();
  l->fontSize = size;
  l->color = color;
  l->bold = bold;
  l->sortingOrder = order;
  return l;
}

const char* NetworkLabel(bool networkA) { return networkA ? "Network A" : "Network B"; }

const char* FormatLabel(Format format) {
  switch (format) {
    case Format::Banner:
      return "Banner";
    case Format::Interstitial:
      return "Interstitial";
    case Format::Rewarded:
      return "Rewarded video";
    case Format::AppOpen:
      return "App open";
  }
  return "";
}
}  // namespace

void SimulatedAdView::Awake() {
  GameObject* root = gameObject();
  GameObject* overlay = Part(root, OVERLAY_NAME);
  _overlay = overlay;
  GameObject* shade = Box(overlay, "Shade", kShade, kOrder);
  shade->AddComponent<engine::HitArea>()->layer = kLayer;  // keeps presses off the game
  _shade = shade;
  _card = Panel(overlay, "Card", RoundedBox(), kCard, kOrder + 1);
  GameObject* badge = Part(overlay, "Badge");
  Panel(badge, "Face", RoundedBox(), kGold, kOrder + 2)->SetLocalScale({0.62f, 0.5f, 1.0f});
  _badge = badge;
  Text(badge, "Text", 0.16f, kStripInk, true, kOrder + 3)->SetText("Ad");
  _title = Text(overlay, "Title", 0.5f, kGold, true, kOrder + 3);
  _title->SetText("TEST AD");
  _subtitle = Text(overlay, "Format", 0.21f, kInk, true, kOrder + 3);
  _countdown = Text(overlay, "Countdown", 0.3f, kInk, false, kOrder + 3);
  _hint = Text(overlay, "Hint", 0.17f, kInkDim, false, kOrder + 3);
  _hint->SetText("A stand-in for a real ad network");

  GameObject* close = Part(overlay, CLOSE_NAME);
  auto* closeHit = close->AddComponent<engine::HitArea>();
  closeHit->size = {0.72f, 0.72f};
  closeHit->layer = kLayer + 1;
  close->AddComponent<engine::Button>()->AddListener([self = engine::Ref<SimulatedAdView>(this)] {
    if (SimulatedAdView* v = self.Get()) v->Close();
  });
  // The close button as the game's cards have it: a round face with a cross, on the card's
  // top right corner.
  GameObject* face = Panel(close, "Face", Disc(), kCloseFace, kOrder + 4);
  face->SetLocalScale({0.56f, 0.56f, 1.0f});
  Panel(close, "Cross", Cross(), kCloseInk, kOrder + 5)->SetLocalScale({0.3f, 0.3f, 1.0f});
  _close = close;
  overlay->SetActive(false);

  GameObject* banner = Part(root, BANNER_NAME);
  _banner = banner;
  GameObject* strip = Box(banner, "Strip", kStrip, kOrder - 10);
  strip->AddComponent<engine::HitArea>()->layer = kLayer;  // a tap on the banner is the ad's
  _bannerStrip = strip;
  Text(banner, "Text", 0.26f, kStripInk, true, kOrder - 9)->SetText("Test banner");
  GameObject* tag = Part(banner, "Tag");
  Panel(tag, "Face", RoundedBox(), kStripInk, kOrder - 9)->SetLocalScale({0.5f, 0.45f, 1.0f});
  _bannerTag = tag;
  Text(tag, "Text", 0.14f, kStrip, true, kOrder - 8)->SetText("Ad");
  banner->SetActive(false);
}

void SimulatedAdView::Wire(StandInAdNetworkA& a, StandInAdNetworkB& b,
                           const SimulatedAdSettings& settings) {
  _a = a.weak_from_this();
  _b = b.weak_from_this();
  _settings = settings;
  _fill.seed(settings.seed);
  const engine::Ref<SimulatedAdView> self(this);
  std::weak_ptr<StandInAdNetworkA> weakA = _a;
  a.onInitRequested = [self, weakA] {
    if (SimulatedAdView* v = self.Get()) {
      v->After(v->_settings.latency, [weakA] {
        if (auto n = weakA.lock()) n->CompleteInit();
      });
    }
  };
  a.onLoadRequested = [self, weakA](Format format) {
    if (SimulatedAdView* v = self.Get()) {
      const bool filled = v->Fill();
      v->After(v->_settings.latency, [weakA, format, filled] {
        if (auto n = weakA.lock()) n->CompleteLoad(format, filled, "No fill.");
      });
    }
  };
  a.onShow = [self, weakA](Format format) {
    SimulatedAdView* v = self.Get();
    auto n = weakA.lock();
    if (v == nullptr || n == nullptr) return;
    v->BeginShow(true, format, "");
    n->Fire(format, StandInAdNetworkA::Event::Opened);
    n->Fire(format, StandInAdNetworkA::Event::Impression);
    n->Fire(format, StandInAdNetworkA::Event::Paid);
  };
  // B's own hooks may use B directly (they go with it); the timers hold it weakly.
  std::weak_ptr<StandInAdNetworkB> weakB = _b;
  StandInAdNetworkB* pb = &b;
  b.onInitRequested = [self, weakB] {
    if (SimulatedAdView* v = self.Get()) {
      v->After(v->_settings.latency, [weakB] {
        if (auto n = weakB.lock()) n->CompleteInit(true);
      });
    }
  };
  b.onLoadRequested = [self, weakB](const std::string& placement) {
    if (SimulatedAdView* v = self.Get()) {
      const bool filled = v->Fill();
      v->After(v->_settings.latency, [weakB, placement, filled] {
        if (auto n = weakB.lock()) n->CompleteLoad(placement, filled);
      });
    }
  };
  b.onShow = [self, pb](const std::string& placement, bool loaded) {
    SimulatedAdView* v = self.Get();
    if (v == nullptr) return;
    if (!loaded) {
      pb->Fire(placement, StandInAdNetworkB::Event::ShowFailed);  // as the SDK does
      return;
    }
    v->BeginShow(false,
                 placement == GameAdConfig::VIDEO_ZELVO ? Format::Rewarded : Format::Interstitial,
                 placement);
    pb->Fire(placement, StandInAdNetworkB::Event::Started);
  };
}

void SimulatedAdView::After(float seconds, std::function<void()> run) {
  const auto micros = static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * 1e6));
  _timers.push_back({engine::Time::RealMicros() + micros, std::move(run)});
}

bool SimulatedAdView::Fill() {
  const float rate = _settings.fillRate;
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(_fill) < rate;
}

void SimulatedAdView::BeginShow(bool networkA, Format format, std::string placement) {
  _showing = true;
  _showingA = networkA;
  _format = format;
  _placement = std::move(placement);
  _shownAt = engine::Time::RealMicros();
  _countdownDone = false;
  _shownSecond = -1;
  _subtitle->SetText(std::string(NetworkLabel(networkA)) + "  -  " + FormatLabel(format));
  UpdateCountdown();
  Layout();
  _overlay->SetActive(true);
}

void SimulatedAdView::Close() {
  if (!_showing) return;
  _showing = false;
  _overlay->SetActive(false);
  if (_showingA) {
    if (auto n = _a.lock()) n->Fire(_format, StandInAdNetworkA::Event::Closed);
  } else if (auto n = _b.lock()) {
    n->Fire(_placement, _countdownDone ? StandInAdNetworkB::Event::Completed
                                       : StandInAdNetworkB::Event::Skipped);
  }
}

std::string SimulatedAdView::Showing() const {
  if (!_showing) return "";
  return std::string(_showingA ? "a " : "b ") + StandInAdNetworkA::FormatName(_format);
}

bool SimulatedAdView::BannerShown() const { return _banner && _banner->activeSelf(); }

void SimulatedAdView::UpdateCountdown() {
  const float total = std::max(0.0f, _settings.countdown);
  const float elapsed =
      static_cast<float>(static_cast<double>(engine::Time::RealMicros() - _shownAt) * 1e-6);
  const int left = static_cast<int>(std::ceil(total - elapsed));
  if (!_countdownDone && elapsed >= total) {
    _countdownDone = true;
    if (_showingA && _format == Format::Rewarded) {
      if (auto n = _a.lock()) n->Fire(Format::Rewarded, StandInAdNetworkA::Event::Reward);
    }
  }
  const int shown = _countdownDone ? 0 : std::max(1, left);
  if (shown == _shownSecond) return;  // the text changes once a second, not every frame
  _shownSecond = shown;
  const bool rewarded = _format == Format::Rewarded;
  if (_countdownDone) {
    _countdown->SetText(rewarded ? "Reward earned - close the ad" : "Ad finished - close the ad");
  } else {
    _countdown->SetText(std::string(rewarded ? "Reward in " : "Ad ends in ") +
                        std::to_string(shown) + " s");
  }
}

void SimulatedAdView::Layout() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const Vector3 at = camera->gameObject()->position();
  const float h = camera->orthographicSize * 2.0f;
  const float w = h * camera->aspect();
  gameObject()->SetPosition({at.x, at.y, kZ});
  if (_overlay->activeSelf()) {
    _shade->SetLocalScale({w, h, 1.0f});
    const float cardW = std::min(w * 0.86f, 4.8f);
    _card->SetLocalPosition({0.0f, 0.2f, 0.0f});
    _card->SetLocalScale({cardW, 3.4f / 0.708f, 1.0f});  // the box sprite is 96 by 68
    // The card is 3.4 units high around y 0.2: the badge and the x in its top corners, the
    // texts kept to its width (a long one is drawn smaller).
    const float top = 0.2f + 1.7f;
    _badge->SetLocalPosition({-cardW * 0.5f + 0.5f, top - 0.38f, 0.0f});
    _title->gameObject()->SetLocalPosition({0.0f, 0.66f, 0.0f});
    _subtitle->gameObject()->SetLocalPosition({0.0f, 0.02f, 0.0f});
    _countdown->gameObject()->SetLocalPosition({0.0f, -0.5f, 0.0f});
    _hint->gameObject()->SetLocalPosition({0.0f, -1.08f, 0.0f});
    for (engine::TextLabel* text : {_title.Get(), _subtitle.Get(), _countdown.Get(), _hint.Get()}) {
      if (text != nullptr) text->maxWidth = cardW - 0.6f;
    }
    _close->SetLocalPosition({cardW * 0.5f - 0.42f, top - 0.42f, 0.0f});
  }
  // A phone's adaptive banner is about a sixth of the width high.
  const float bh = std::min(w * 0.16f, 0.9f);
  _banner->SetLocalPosition({0.0f, -h * 0.5f + bh * 0.5f, 0.05f});
  _bannerStrip->SetLocalScale({w, bh, 1.0f});
  _bannerTag->SetLocalPosition({-w * 0.5f + 0.4f, 0.0f, 0.0f});
}

void SimulatedAdView::SyncWithNetworks() {
  auto a = _a.lock();
  if (_showing) {
    const bool stillUp = _showingA ? a != nullptr && a->OnScreenAd() != nullptr
                                   : !_b.expired() && _b.lock()->OnScreen() != nullptr;
    if (!stillUp) {  // ended by the network (a failure) rather than the close button
      _showing = false;
      _overlay->SetActive(false);
    }
  }
  const bool banner = a != nullptr && a->BannerState() == "shown";
  if (banner != _banner->activeSelf()) _banner->SetActive(banner);
}

void SimulatedAdView::Update() {
  if (!_timers.empty()) {
    const std::int64_t now = engine::Time::RealMicros();
    // Timers started by a timer's work wait for a later frame.
    _dueNow.clear();
    for (std::size_t i = 0; i < _timers.size();) {
      if (_timers[i].due <= now) {
        _dueNow.push_back(std::move(_timers[i]));
        _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    for (Timer& t : _dueNow) t.run();
    _dueNow.clear();
  }
  SyncWithNetworks();
  if (_showing) UpdateCountdown();
  Layout();
  // The next timer, and the countdown's next second, come on time on a still screen too.
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Timer& t : _timers) next = std::min(next, t.due);
  if (_showing && !_countdownDone) {
    const auto total =
        static_cast<std::int64_t>(std::llround(std::max(0.0f, _settings.countdown) * 1e6));
    const std::int64_t left = total - (engine::Time::RealMicros() - _shownAt);
    const std::int64_t toNextSecond = left % 1000000 == 0 ? 1000000 : left % 1000000;
    next = std::min(next, engine::Time::RealMicros() + std::max<std::int64_t>(0, toNextSecond));
  }
  if (next != std::numeric_limits<std::int64_t>::max()) {
    engine::Engine::UpdateWithin(
        static_cast<float>(static_cast<double>(next - engine::Time::RealMicros()) * 1e-6));
  }
}
