// A pressable button: presses run its listeners.
#include "engine/Button.h"

#include <functional>
#include <vector>

#include "engine/Input.h"

namespace engine {

void Button::Press() {
  // A listener may change the list (a popup rebinding its buttons): run a snapshot.
  const std::vector<std::function<void()>> listeners = _listeners;
  for (const auto& l : listeners) {
    if (l) l();
  }
}

void Button::OnPointerDown() { _pressed = interactable; }

void Button::OnPointerUp() {
  const bool wasPressed = _pressed;
  _pressed = false;
  if (!wasPressed || !interactable) return;
  if (Input::HitTest(Input::pointerPosition()) != gameObject()) return;
  Press();
}

}  // namespace engine
