// The window backend's pointer, driven from tests: SDL mouse events at a point of the world.
#pragma once

#include <SDL2/SDL.h>

#include "engine/Camera.h"

// Queues one SDL mouse event (motion with the left button held, or a left button press or
// release) at `world`, seen through the main camera. False when SDL refused the event.
inline bool PushMouse(Uint32 type, engine::Vector3 world) {
  const engine::Vector2 p = engine::Camera::main()->WorldToScreenPoint(world);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = static_cast<int>(p.y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
  }
  return SDL_PushEvent(&e) == 1;
}
