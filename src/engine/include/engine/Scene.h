#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
// The scene manager and the templates, for the callers that include this header for them.
#include "engine/Resources.h"
#include "engine/SceneManager.h"

namespace engine {

// The live behaviours of a type in the loaded scenes (objects active in the scene), in
// creation order.
Behaviour* FindObjectOfTypeImpl(bool (*matches)(Behaviour*));
template <class T>
T* FindObjectOfType() {
  return static_cast<T*>(
      FindObjectOfTypeImpl([](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; }));
}
void FindObjectsOfTypeImpl(bool (*matches)(Behaviour*), std::vector<Behaviour*>& out);
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<Behaviour*> found;
  FindObjectsOfTypeImpl([](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; }, found);
  std::vector<T*> typed;
  typed.reserve(found.size());
  for (Behaviour* b : found) typed.push_back(static_cast<T*>(b));
  return typed;
}

// Calls fn for every live behaviour of type T, in creation order, without allocating.
// The renderer walks its displays this way.
void ForEachLiveBehaviour(const std::function<void(Behaviour*)>& fn);
template <class T, class F>
void ForEachLive(F&& fn) {
  ForEachLiveBehaviour([&fn](Behaviour* b) {
    if (auto* t = dynamic_cast<T*>(b)) fn(t);
  });
}

}  // namespace engine
