#include "engine/Input.h"

#include <array>

#include "World.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"

namespace engine {

namespace {
enum class Kind { Down, Move, Up };
struct Event {
  Kind kind;
  Vector2 screen;
};
// A fixed ring: a frame never needs more, and queuing never allocates.
constexpr std::size_t kCapacity = 64;
std::array<Event, kCapacity> gEvents;
std::size_t gCount = 0;
Vector2 gPosition;
bool gHeld = false;
bool gReleased = false;  // in this frame's events
Ref<GameObject> gPressed;

// Keys queued by the backend, and the keys of the frame being played. Sixteen presses a frame
// is more than any hand types; the rest of a burst is dropped, never allocated for.
constexpr std::size_t kKeyCapacity = 16;
std::array<Key, kKeyCapacity> gKeyQueue;
std::size_t gKeyQueued = 0;
std::array<Key, kKeyCapacity> gKeysDown;
std::size_t gKeysDownCount = 0;

struct KeyNameEntry {
  std::string_view name;
  Key key;
};
// The first entry of a key is its own name; later ones are other names for it.
constexpr KeyNameEntry kKeyNames[] = {
    {"1", Key::Digit1},
    {"2", Key::Digit2},
    {"3", Key::Digit3},
    {"tab", Key::Tab},
    {"return", Key::Return},
    {"space", Key::Space},
    {"escape", Key::Escape},
    {"up", Key::Up},
    {"down", Key::Down},
    {"left", Key::Left},
    {"right", Key::Right},
    {"w", Key::W},
    {"a", Key::A},
    {"s", Key::S},
    {"d", Key::D},
    {"enter", Key::Return},
    {"keypad enter", Key::Return},
    {"ac back", Key::Escape},
};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

void Push(Kind kind, Vector2 screen) {
  if (gCount == kCapacity) {
    // Keep the newest movement rather than drop a press or a release.
    if (kind == Kind::Move && gEvents[gCount - 1].kind == Kind::Move) {
      gEvents[gCount - 1].screen = screen;
    }
    return;
  }
  if (kind == Kind::Move && gCount > 0 && gEvents[gCount - 1].kind == Kind::Move) {
    gEvents[gCount - 1].screen = screen;  // only the last position of a frame matters
    return;
  }
  gEvents[gCount++] = {kind, screen};
}

template <class F>
void ForEachLiveOn(GameObject* target, F&& fn) {
  for (int i = 0; i < target->componentCount(); ++i) {
    Behaviour* b = target->GetComponentAt(i);
    if (b->isActiveAndEnabled()) fn(b);
  }
}
}  // namespace

void Input::PushPointerDown(Vector2 screen) { Push(Kind::Down, screen); }
void Input::PushPointerMove(Vector2 screen) { Push(Kind::Move, screen); }
void Input::PushPointerUp(Vector2 screen) { Push(Kind::Up, screen); }
void Input::PushKeyDown(Key key) {
  if (key == Key::None || gKeyQueued == kKeyCapacity) return;
  gKeyQueue[gKeyQueued++] = key;
}

std::span<const Key> Input::keysDown() { return {gKeysDown.data(), gKeysDownCount}; }

bool Input::GetKeyDown(Key key) {
  for (std::size_t i = 0; i < gKeysDownCount; ++i) {
    if (gKeysDown[i] == key) return true;
  }
  return false;
}

Key Input::KeyFromName(std::string_view name) {
  for (const KeyNameEntry& e : kKeyNames) {
    if (SameLetters(name, e.name)) return e.key;
  }
  return Key::None;
}

std::string_view Input::KeyName(Key key) {
  for (const KeyNameEntry& e : kKeyNames) {
    if (e.key == key) return e.name;
  }
  return {};
}
Vector2 Input::pointerPosition() { return gPosition; }
bool Input::pointerHeld() { return gHeld; }
GameObject* Input::pressedObject() { return gPressed.Get(); }

int Screen::width() {
  return Engine::backend() != nullptr ? Engine::backend()->ScreenWidth() : 1080;
}
int Screen::height() {
  return Engine::backend() != nullptr ? Engine::backend()->ScreenHeight() : 1920;
}

GameObject* Input::HitTest(Vector2 screen) {
  Camera* camera = Camera::main();
  if (camera == nullptr) return nullptr;
  const Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  const Vector2 world{w.x, w.y};
  HitArea* best = nullptr;
  float bestZ = 0.0f;
  for (Behaviour* b : World::Behaviours()) {
    if (b == nullptr || !b->isActiveAndEnabled()) continue;
    auto* area = dynamic_cast<HitArea*>(b);
    if (area == nullptr || !area->Contains(world)) continue;
    const float z = area->gameObject()->position().z;
    // Later in creation order wins ties, so ">=" on layer and "<=" on z.
    if (best == nullptr || area->layer > best->layer ||
        (area->layer == best->layer && z <= bestZ)) {
      best = area;
      bestZ = z;
    }
  }
  return best != nullptr ? best->gameObject() : nullptr;
}

bool Input::pointerReleased() { return gReleased; }

bool Input::HasPendingEvents() { return gCount > 0 || gKeyQueued > 0; }

void Input::DeliverEvents() {
  // The keys of this frame replace those of the last one.
  gKeysDownCount = gKeyQueued;
  for (std::size_t i = 0; i < gKeyQueued; ++i) gKeysDown[i] = gKeyQueue[i];
  gKeyQueued = 0;

  bool pressedThisFrame = false;
  gReleased = false;
  for (std::size_t i = 0; i < gCount; ++i) {
    const Event e = gEvents[i];
    gPosition = e.screen;
    switch (e.kind) {
      case Kind::Down: {
        if (gHeld) break;  // one pointer: a second press while held is ignored
        gHeld = true;
        pressedThisFrame = true;
        gPressed = HitTest(e.screen);
        if (GameObject* target = gPressed.Get()) {
          ForEachLiveOn(target, [](Behaviour* b) { b->OnPointerDown(); });
        }
        break;
      }
      case Kind::Move:
        break;
      case Kind::Up: {
        if (!gHeld) break;
        gHeld = false;
        gReleased = true;
        if (GameObject* target = gPressed.Get()) {
          ForEachLiveOn(target, [](Behaviour* b) { b->OnPointerUp(); });
        }
        gPressed = nullptr;
        break;
      }
    }
  }
  gCount = 0;
  if (gHeld && !pressedThisFrame) {
    if (GameObject* target = gPressed.Get()) {
      ForEachLiveOn(target, [](Behaviour* b) { b->OnPointerDrag(); });
    }
  }
}

void Input::Reset() {
  gCount = 0;
  gPosition = {};
  gHeld = false;
  gReleased = false;
  gPressed = nullptr;
  gKeyQueued = 0;
  gKeysDownCount = 0;
}

}  // namespace engine
