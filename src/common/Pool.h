#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

// The free copies of one template object. A pooled object is either out (active, in use) or
// free (inactive, waiting in the queue); free ones are handed out again oldest first.
class Pool {
 public:
  Pool(engine::GameObject* templateObject, int initialQuantity);

  // A free object moved to the position and rotation and made active, or a new copy when none
  // is free. Objects destroyed while they waited are skipped.
  engine::GameObject* Spawn(engine::Vector3 position, engine::Rotation rotation);
  template <class T>
  T* Spawn(engine::Vector3 position, engine::Rotation rotation) {
    return Spawn(position, rotation)->GetComponent<T>();
  }
  // Makes an active object inactive and queues it; an inactive one is already queued.
  void Despawn(engine::GameObject* object);
  // Objects waiting in the queue (some may have been destroyed since).
  int StackCount() const { return static_cast<int>(_count); }
  // Identity numbers of every object this pool ever made.
  const std::unordered_set<int>& MemberIDs() const { return _memberIDs; }

 private:
  bool IsQueued(const engine::GameObject* object) const;
  void PushBack(engine::GameObject* object);
  engine::Ref<engine::GameObject> PopFront();

  int _nextId = 1;
  // A ring over a vector: reused in place, so steady spawning and giving back never allocate.
  std::vector<engine::Ref<engine::GameObject>> _inactive;
  std::size_t _head = 0;
  std::size_t _count = 0;
  std::unordered_set<int> _memberIDs;
  engine::Ref<engine::GameObject> _template;
};
