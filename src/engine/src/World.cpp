#include "World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Routine.h"

namespace engine {

namespace {
// The world's state is made on first use and never freed: objects still alive when the
// process ends must find the registry intact whatever order static destructors run in.
struct State {
  std::vector<Behaviour*> behaviours;
  // Beside each: whether the frame's update calls it (live, started, with an update of its
  // own), so that the update reads one byte for each of the many that do nothing.
  std::vector<std::uint8_t> updating;
  std::vector<std::unique_ptr<GameObject>> roots[4];
  std::size_t nullCount = 0;
  std::vector<Ref<GameObject>> destroyObjects;
  std::vector<Ref<Behaviour>> destroyBehaviours;
  int buildDepth = 0;
  bool tearingDown = false;
};
State& S() {
  static State* state = new State();
  return *state;
}

}  // namespace

void World::AwakeTree(GameObject* root) {
  ForEachInTree(root, [](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) {
      Behaviour* b = o->GetComponentAt(i);
      if (b->_awake) continue;
      b->_awake = true;
      Register(b);
      b->Awake();
    }
  });
}

void World::RefreshTree(GameObject* root) {
  ForEachInTree(root, [](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->RefreshLive();
  });
}

std::vector<std::unique_ptr<GameObject>>& World::Roots(Space space) {
  return S().roots[static_cast<int>(space)];
}

GameObject* World::AddRoot(std::unique_ptr<GameObject> object, Space space) {
  GameObject* raw = object.get();
  raw->_parent = nullptr;
  raw->_space = space;
  Roots(space).push_back(std::move(object));
  return raw;
}

std::unique_ptr<GameObject> World::Detach(GameObject* object) {
  auto& list = object->_parent != nullptr ? object->_parent->_children : Roots(object->_space);
  auto it = std::find_if(list.begin(), list.end(), [object](const std::unique_ptr<GameObject>& p) {
    return p.get() == object;
  });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  owned->_parent = nullptr;
  return owned;
}

void World::Register(Behaviour* b) {
  b->_registryIndex = static_cast<int>(S().behaviours.size());
  S().behaviours.push_back(b);
  S().updating.push_back(0);
}

void World::RefreshUpdating(const Behaviour* b) {
  if (b->_registryIndex < 0) return;
  S().updating[static_cast<std::size_t>(b->_registryIndex)] =
      b->_live && b->_started && !b->_noUpdate ? 1 : 0;
}

void World::Unregister(Behaviour* b) {
  if (b->_registryIndex < 0) return;
  S().behaviours[static_cast<std::size_t>(b->_registryIndex)] = nullptr;
  S().updating[static_cast<std::size_t>(b->_registryIndex)] = 0;
  b->_registryIndex = -1;
  ++S().nullCount;
}

std::vector<Behaviour*>& World::Behaviours() { return S().behaviours; }

void World::Compact() {
  if (S().nullCount == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < S().behaviours.size(); ++i) {
    Behaviour* b = S().behaviours[i];
    if (b == nullptr) continue;
    b->_registryIndex = static_cast<int>(out);
    S().updating[out] = S().updating[i];
    S().behaviours[out++] = b;
  }
  S().behaviours.resize(out);
  S().updating.resize(out);
  S().nullCount = 0;
}

bool World::IsInert(const GameObject* object) {
  const GameObject* root = object;
  while (root->_parent != nullptr) root = root->_parent;
  return root->_space == Space::Templates || root->_space == Space::Building;
}

void World::Awaken(GameObject* root) {
  // Every Awake of the tree first, so that each may rely on its siblings being set up; then
  // OnEnable wherever the behaviour is live.
  AwakeTree(root);
  RefreshTree(root);
}

void World::EnterBuild() { ++S().buildDepth; }
bool World::LeaveBuild() { return --S().buildDepth == 0; }
bool World::IsBuilding() { return S().buildDepth > 0; }

void World::BringBuiltToLife() {
  auto& building = Roots(Space::Building);
  std::vector<GameObject*> made;
  made.reserve(building.size());
  for (auto& o : building) made.push_back(o.get());
  for (GameObject* o : made) AddRoot(Detach(o), Space::Scene);
  for (GameObject* o : made) AwakeTree(o);
  for (GameObject* o : made) RefreshTree(o);
}

void World::HoldBuilt(GameObject* holder) {
  auto& building = Roots(Space::Building);
  for (auto& o : building) {
    o->_parent = holder;
    holder->_children.push_back(std::move(o));
  }
  building.clear();
}

void World::ReleaseHeld(GameObject* holder) {
  auto& held = holder->_children;
  for (auto& o : held) AddRoot(std::move(o), Space::Building);
  held.clear();
}

void World::QueueDestroy(GameObject* object) {
  if (object != nullptr && !object->_destroying) S().destroyObjects.emplace_back(object);
}

void World::QueueDestroy(Behaviour* behaviour) {
  if (behaviour != nullptr && !behaviour->_destroying)
    S().destroyBehaviours.emplace_back(behaviour);
}

void World::FlushDestroyQueue() {
  // A hook may queue more; the index loops pick those up in the same pass.
  for (std::size_t i = 0; i < S().destroyBehaviours.size(); ++i) {
    if (Behaviour* b = S().destroyBehaviours[i].Get()) DestroyBehaviourNow(b);
  }
  S().destroyBehaviours.clear();
  for (std::size_t i = 0; i < S().destroyObjects.size(); ++i) {
    if (GameObject* o = S().destroyObjects[i].Get()) DestroyNow(o);
  }
  S().destroyObjects.clear();
}

void World::DestroyNow(GameObject* object) {
  if (object->_destroying) return;
  Ref<GameObject> handle(object);
  if (!S().tearingDown) {
    ForEachInTree(object, [](GameObject* o) { o->_destroying = true; });
    ForEachInTree(object, [](GameObject* o) {
      for (int i = 0; i < o->componentCount(); ++i) {
        Behaviour* b = o->GetComponentAt(i);
        b->_destroying = true;
        Scheduler::StopOwnedBy(b);
        if (b->_live) {
          b->SetLive(false);
          b->OnDisable();
        }
      }
    });
    ForEachInTree(object, [](GameObject* o) {
      for (int i = 0; i < o->componentCount(); ++i) {
        Behaviour* b = o->GetComponentAt(i);
        Scheduler::StopOwnedBy(b);  // OnDisable may have started one
        if (b->_awake) b->OnDestroy();
      }
    });
  }
  if (!handle) return;  // a hook destroyed it already
  std::unique_ptr<GameObject> owned = Detach(object);
  // owned goes out of scope here: children and behaviours are freed with it.
}

void World::DestroyBehaviourNow(Behaviour* b) {
  if (b->_destroying) return;
  b->_destroying = true;
  Scheduler::StopOwnedBy(b);
  if (b->_live) {
    b->SetLive(false);
    b->OnDisable();
  }
  Scheduler::StopOwnedBy(b);
  if (b->_awake) b->OnDestroy();
  GameObject* owner = b->_gameObject;
  auto& list = owner->_components;
  auto it = std::find_if(list.begin(), list.end(),
                         [b](const std::unique_ptr<Behaviour>& p) { return p.get() == b; });
  if (it != list.end()) list.erase(it);
}

void World::StartBehaviours() {
  // Only a behaviour going live unstarted sets the flag: most frames start nothing, and the
  // walk over every behaviour is skipped.
  if (!_startPending) return;
  _startPending = false;  // set again by any that goes live from here on
  const std::size_t count = S().behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = S().behaviours[i];
    if (b != nullptr && b->_live && !b->_started) {
      b->_started = true;
      RefreshUpdating(b);
      b->Start();
    }
  }
}

void World::UpdateBehaviours() {
  const std::size_t count = S().behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (S().updating[i] == 0) continue;
    Behaviour* b = S().behaviours[i];
    if (b != nullptr) b->Update();
  }
}

void World::DestroySpace(Space space) {
  auto& roots = Roots(space);
  while (!roots.empty()) DestroyNow(roots.front().get());
}

void World::Reset() {
  S().tearingDown = true;
  _startPending = false;
  LiveChanged();
  Scheduler::Reset();
  for (auto& roots : S().roots) {
    while (!roots.empty()) {
      std::unique_ptr<GameObject> last = std::move(roots.back());
      roots.pop_back();
    }
  }
  S().tearingDown = false;
  S().behaviours.clear();
  S().updating.clear();
  S().nullCount = 0;
  S().destroyObjects.clear();
  S().destroyBehaviours.clear();
}

}  // namespace engine
