#include "common/Pool.h"

#include <string>
#include <utility>

#include "engine/Expect.h"

Pool::Pool(engine::GameObject* templateObject, int initialQuantity)
    : _inactive(static_cast<std::size_t>(initialQuantity > 0 ? initialQuantity : 0)),
      _template(templateObject),
      _templateName(templateObject != nullptr ? templateObject->name() : std::string()) {}

engine::GameObject* Pool::Spawn(engine::Vector3 position, engine::Rotation rotation) {
  engine::GameObject* object = nullptr;
  while (object == nullptr) {
    if (_count == 0) {
      engine::GameObject* templateObject = _template.Get();
      if (!ENGINE_EXPECT(templateObject != nullptr,
                         "The pool of '" + _templateName +
                             "' cannot make an object: its template was destroyed.")) {
        return nullptr;
      }
      object = engine::Instantiate(*templateObject, position, rotation);
      object->SetName(templateObject->name() + " (" + std::to_string(_nextId) + ")");
      ++_nextId;
      _queued.emplace(object->GetInstanceID(), false);
    } else {
      object = PopFront();  // none when it was destroyed while it waited
    }
  }
  object->SetPositionAndRotation(position, rotation);
  object->SetActive(true);
  return object;
}

void Pool::Despawn(engine::GameObject* object) {
  auto it = _queued.find(object->GetInstanceID());
  if (!ENGINE_EXPECT(it != _queued.end(), "Object '" + object->name() +
                                              "' was given back to the pool of '" + _templateName +
                                              "', which did not make it.")) {
    return;
  }
  // A reference into the map stays valid while hooks run, even if they make new objects.
  const bool& queued = it->second;
  if (queued) {
    // Already free; a copy switched on again without the pool is switched off once more.
    object->SetActive(false);
    return;
  }
  // Switching it off may give it back already (its own OnDisable does, for the small
  // behaviours that return their object): then it is queued by that inner call.
  object->SetActive(false);
  if (!queued) PushBack(object);
}

void Pool::PushBack(engine::GameObject* object) {
  if (_count == _inactive.size()) {
    // Full: unroll the ring into a larger one, oldest first.
    std::vector<Waiting> grown(_inactive.empty() ? 4 : _inactive.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) {
      grown[i] = std::move(_inactive[(_head + i) % _inactive.size()]);
    }
    _inactive = std::move(grown);
    _head = 0;
  }
  const int id = object->GetInstanceID();
  _inactive[(_head + _count) % _inactive.size()] = {object, id};
  ++_count;
  _queued[id] = true;
}

engine::GameObject* Pool::PopFront() {
  Waiting& front = _inactive[_head];
  engine::GameObject* object = front.object.Get();
  auto it = _queued.find(front.id);
  if (it != _queued.end()) it->second = false;
  front = {};
  _head = (_head + 1) % _inactive.size();
  --_count;
  return object;
}
