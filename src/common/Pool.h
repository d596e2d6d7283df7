#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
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
  // is free. Objects destroyed while they waited are skipped. None (a wiring fault, see
  // engine/Expect.h) when the template is gone.
  engine::GameObject* Spawn(engine::Vector3 position, engine::Rotation rotation);
  template <class T>
  T* Spawn(engine::Vector3 position, engine::Rotation rotation) {
    engine::GameObject* object = Spawn(position, rotation);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  // Makes an object inactive and queues it, once: giving back twice, or from its own
  // OnDisable while being switched off, or after it was switched off directly, all leave it
  // in the queue exactly once. The object must be one this pool made.
  void Despawn(engine::GameObject* object);
  // Objects waiting in the queue (some may have been destroyed since).
  int StackCount() const { return static_cast<int>(_count); }
  // Whether this pool made the object with that identity number.
  bool IsMember(int instanceId) const { return _queued.find(instanceId) != _queued.end(); }

 private:
  struct Waiting {
    engine::Ref<engine::GameObject> object;
    int id = 0;  // kept so that a destroyed object's entry can still be cleared
  };
  void PushBack(engine::GameObject* object);
  engine::GameObject* PopFront();

  int _nextId = 1;
  // A ring over a vector: reused in place, so steady spawning and giving back never allocate.
  std::vector<Waiting> _inactive;
  std::size_t _head = 0;
  std::size_t _count = 0;
  // Every object this pool ever made, by identity number, and whether it waits in the queue:
  // giving back asks this in constant time. Entries are never removed.
  std::unordered_map<int, bool> _queued;
  engine::Ref<engine::GameObject> _template;
  std::string _templateName;  // for the fault report once the template is gone
};
