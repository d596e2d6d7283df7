#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

// The keys the game reacts to. Every other key is None and never reaches the game.
enum class Key : std::uint8_t {
  None,
  Digit1,
  Digit2,
  Digit3,
  Tab,
  Return,
  Space,
  Escape,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
};

// The one pointer (mouse or first touch), in screen pixels from the top-left corner. Backends
// queue events; the engine delivers them in the frame's pointer step: a press goes to the
// topmost enabled hit area under it, which then gets a drag call every frame while held and
// the release wherever it happens. Key presses are queued the same way and are read by
// behaviours during the frame that delivered them.
class Input {
 public:
  static void PushPointerDown(Vector2 screen);
  static void PushPointerMove(Vector2 screen);
  static void PushPointerUp(Vector2 screen);
  // A key went down (auto-repeats included, as the backend sends them). None is ignored.
  static void PushKeyDown(Key key);

  static Vector2 pointerPosition();  // screen pixels, as of the last delivered event
  static bool pointerHeld();
  // Whether the pointer was released in this frame's events (also after a press in the same
  // frame).
  static bool pointerReleased();
  // Pointer events or keys queued for the next frame.
  static bool HasPendingEvents();
  static GameObject* pressedObject();  // the object whose hit area holds the pointer, or null

  // The keys that went down since the previous frame, in the order they were pressed; read
  // them in Update. Empty in a frame without key presses.
  static std::span<const Key> keysDown();
  static bool GetKeyDown(Key key);

  // Key names as SDL names its keys, in any letter case: "1", "tab", "return", "space",
  // "escape", "up", "w"... ("keypad enter" is Return, a phone's "ac back" is Escape). None
  // for any other name.
  static Key KeyFromName(std::string_view name);
  // The lower-case name of a key ("return" for Return); "" for None.
  static std::string_view KeyName(Key key);

  // The topmost enabled hit area under a screen point, or null.
  static GameObject* HitTest(Vector2 screen);

  static void DeliverEvents();  // called by the engine
  static void Reset();
};

// Screen size in pixels, as the backend reports it.
class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
