/*
 * Keeps one pool per template in the session's map, keyed by the template's instance ID, and
 * routes spawns and returns to the right one. Spawning looks the pool up by template, creating it
 * if needed, while Despawn gets only the object and has to ask the pools in turn whether it is
 * theirs. Preload is built from the same two steps, so its objects go through the normal spawn and
 * return path.
 */
#include "common/SimplePool.h"

#include <string>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Expect.h"
#include "engine/Log.h"

std::unordered_map<int, Pool>& SimplePool::Pools() { return Services::Shell().pools; }

void SimplePool::Init(engine::GameObject* templateObject, int quantity) {
  if (templateObject == nullptr) return;
  // try_emplace leaves an existing pool as it is, so `quantity` counts only in the call that
  // creates the pool.
  Pools().try_emplace(templateObject->GetInstanceID(), templateObject, quantity);
}

engine::GameObject* SimplePool::Spawn(engine::GameObject* templateObject, engine::Vector3 position,
                                      engine::Rotation rotation) {
  if (!ENGINE_EXPECT(templateObject != nullptr, "SimplePool::Spawn was given no template.")) {
    return nullptr;
  }
  Init(templateObject, DEFAULT_POOL_SIZE);
  return Pools().at(templateObject->GetInstanceID()).Spawn(position, rotation);
}

engine::GameObject* SimplePool::Spawn(engine::GameObject* templateObject) {
  return Spawn(templateObject, engine::Vector3::Zero(), engine::Rotation::Identity());
}

void SimplePool::Despawn(engine::GameObject* object) {
  if (object == nullptr) return;
  const int id = object->GetInstanceID();
  // The object carries no link to its template, so the cost of a return grows with the number of
  // pools.
  for (auto& [templateId, pool] : Pools()) {
    if (pool.IsMember(id)) {
      pool.Despawn(object);
      return;
    }
  }
  engine::Log::Info("Object '" + object->name() +
                    "' wasn't spawned from a pool. Destroying it instead.");
  engine::Destroy(object);
}

std::vector<engine::GameObject*> SimplePool::Preload(engine::GameObject* templateObject,
                                                     int quantity, engine::GameObject* parent) {
  Init(templateObject, quantity);
  std::vector<engine::GameObject*> objects;
  if (quantity <= 0) return objects;
  objects.reserve(static_cast<std::size_t>(quantity));
  for (int i = 0; i < quantity; ++i) {
    engine::GameObject* object = Spawn(templateObject);
    if (object == nullptr) break;  // no template: already reported
    if (parent != nullptr) object->SetParent(parent, true);
    objects.push_back(object);
  }
  // Returning starts only after every spawn is done: an object given back inside the loop above
  // would be free again, and the next Spawn could hand out that same one.
  for (engine::GameObject* object : objects) Despawn(object);
  return objects;
}

int SimplePool::GetStackCount(engine::GameObject* templateObject) {
  if (templateObject == nullptr) return 0;
  auto it = Pools().find(templateObject->GetInstanceID());
  return it == Pools().end() ? 0 : it->second.StackCount();
}

// With its pool gone, an object spawned earlier is no longer claimed in Despawn and is destroyed
// there.
void SimplePool::ClearPool() { Pools().clear(); }
