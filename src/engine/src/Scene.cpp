/*
 * Searches the world's behaviour registry, which holds nulls where behaviours were removed until
 * it is compacted. The two find functions check only that the object is active, while
 * ForEachLiveBehaviour asks for isActiveAndEnabled.
 */
#include "engine/Scene.h"

#include "World.h"

namespace engine {

Behaviour* FindObjectOfTypeImpl(bool (*matches)(Behaviour*)) {
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && !b->gameObject()->IsDestroying() && b->gameObject()->activeInHierarchy() &&
        matches(b)) {
      return b;
    }
  }
  return nullptr;
}

void FindObjectsOfTypeImpl(bool (*matches)(Behaviour*), std::vector<Behaviour*>& out) {
  out.clear();
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && !b->gameObject()->IsDestroying() && b->gameObject()->activeInHierarchy() &&
        matches(b)) {
      out.push_back(b);
    }
  }
}

void ForEachLiveBehaviour(const std::function<void(Behaviour*)>& fn) {
  auto& all = World::Behaviours();
  // Fixed before the loop, so behaviours registered by fn are not visited; the index survives
  // growth of the vector.
  const std::size_t count = all.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = all[i];
    if (b != nullptr && b->isActiveAndEnabled()) fn(b);
  }
}

}  // namespace engine
