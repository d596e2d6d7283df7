#include "common/Pool.h"

#include <string>
#include <utility>

Pool::Pool(engine::GameObject* templateObject, int initialQuantity)
    : _inactive(static_cast<std::size_t>(initialQuantity > 0 ? initialQuantity : 0)),
      _template(templateObject) {}

engine::GameObject* Pool::Spawn(engine::Vector3 position, engine::Rotation rotation) {
  engine::GameObject* object = nullptr;
  while (object == nullptr) {
    if (_count == 0) {
      engine::GameObject* templateObject = _template.Get();
      object = engine::Instantiate(*templateObject, position, rotation);
      object->SetName(templateObject->name() + " (" + std::to_string(_nextId) + ")");
      ++_nextId;
      _memberIDs.insert(object->GetInstanceID());
    } else {
      object = PopFront().Get();  // none when it was destroyed while it waited
    }
  }
  object->SetPositionAndRotation(position, rotation);
  object->SetActive(true);
  return object;
}

void Pool::Despawn(engine::GameObject* object) {
  // Queued once only. An object that is inactive but not queued (switched off directly, and
  // given back from its own OnDisable) still goes back: otherwise it would be lost to the pool.
  if (!object->activeSelf() && IsQueued(object)) return;
  object->SetActive(false);
  // Switching it off may already have given it back (its own OnDisable does, for the small
  // behaviours that return their object): it is queued once all the same.
  if (!IsQueued(object)) PushBack(object);
}

bool Pool::IsQueued(const engine::GameObject* object) const {
  for (std::size_t i = 0; i < _count; ++i) {
    if (_inactive[(_head + i) % _inactive.size()] == object) return true;
  }
  return false;
}

void Pool::PushBack(engine::GameObject* object) {
  if (_count == _inactive.size()) {
    // Full: unroll the ring into a larger one, oldest first.
    std::vector<engine::Ref<engine::GameObject>> grown(_inactive.empty() ? 4
                                                                         : _inactive.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) {
      grown[i] = _inactive[(_head + i) % _inactive.size()];
    }
    _inactive = std::move(grown);
    _head = 0;
  }
  _inactive[(_head + _count) % _inactive.size()] = object;
  ++_count;
}

engine::Ref<engine::GameObject> Pool::PopFront() {
  engine::Ref<engine::GameObject> front = _inactive[_head];
  _inactive[_head] = nullptr;
  _head = (_head + 1) % _inactive.size();
  --_count;
  return front;
}
