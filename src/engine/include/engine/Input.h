#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;

// The one pointer (mouse or first touch), in screen pixels from the top-left corner. Backends
// queue events; the engine delivers them in the frame's pointer step: a press goes to the
// topmost enabled hit area under it, which then gets a drag call every frame while held and
// the release wherever it happens.
class Input {
 public:
  static void PushPointerDown(Vector2 screen);
  static void PushPointerMove(Vector2 screen);
  static void PushPointerUp(Vector2 screen);

  static Vector2 pointerPosition();  // screen pixels, as of the last delivered event
  static bool pointerHeld();
  static GameObject* pressedObject();  // the object whose hit area holds the pointer, or null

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
