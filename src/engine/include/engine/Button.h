#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

// A pressable user-interface button. Its object needs a HitArea; a press is a pointer down and
// up on it while interactable. Listeners run in the order they were added.
class Button : public Behaviour {
 public:
  ENGINE_CLONEABLE(Button)
  bool interactable = true;

  void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  int listenerCount() const { return static_cast<int>(_listeners.size()); }
  // Runs the listeners as a press does.
  void Press();

  void OnPointerDown() override;
  void OnPointerUp() override;

 private:
  std::vector<std::function<void()>> _listeners;
  bool _pressed = false;
};

}  // namespace engine
