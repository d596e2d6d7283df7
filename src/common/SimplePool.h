#pragma once

#include <type_traits>
#include <unordered_map>
#include <vector>

#include "common/Pool.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

// The game's object pool: everything that recurs during play (piece cells, pieces, board
// cells, box marks, clearing effects) is taken from here and given back instead of being
// created and destroyed. One pool per template, made on the template's first spawn; pools
// live as long as the session (ShellSession). Main thread only.
class SimplePool {
 public:
  // Queue capacity of a pool made on first spawn.
  static constexpr int DEFAULT_POOL_SIZE = 3;

  // An object from the template's pool at the position and rotation, active. The template
  // must be given: without one it is a wiring fault (engine/Expect.h) and the result is none.
  static engine::GameObject* Spawn(engine::GameObject* templateObject, engine::Vector3 position,
                                   engine::Rotation rotation);
  // The same at the world origin with no rotation.
  static engine::GameObject* Spawn(engine::GameObject* templateObject);
  // Spawns from a template component's object and returns the same kind of component of the
  // spawned object.
  template <class T>
  requires std::is_base_of_v<engine::Behaviour, T>
  static T* Spawn(T* templateComponent, engine::Vector3 position, engine::Rotation rotation) {
    engine::GameObject* object =
        Spawn(templateComponent != nullptr ? templateComponent->gameObject() : nullptr, position,
              rotation);
    return object != nullptr ? object->template GetComponent<T>() : nullptr;
  }
  template <class T>
  requires std::is_base_of_v<engine::Behaviour, T>
  static T* Spawn(T* templateComponent) {
    return Spawn(templateComponent, engine::Vector3::Zero(), engine::Rotation::Identity());
  }

  // Gives an object back to the pool that made it. An object that no pool made is logged and
  // destroyed. The object's parent is kept; null does nothing.
  static void Despawn(engine::GameObject* object);

  // Makes sure the template's pool holds at least `quantity` free objects, attaching each one
  // it hands out to the parent (when given) keeping its world position. Returns them.
  static std::vector<engine::GameObject*> Preload(engine::GameObject* templateObject, int quantity,
                                                  engine::GameObject* parent = nullptr);

  // Free objects in the template's pool; 0 without a template or a pool.
  static int GetStackCount(engine::GameObject* templateObject);

  // Forgets every pool; their objects stay as they are.
  static void ClearPool();

 private:
  static void Init(engine::GameObject* templateObject, int quantity);

  // Pools by their template's identity number, kept by the current session.
  static std::unordered_map<int, Pool>& Pools();
};
