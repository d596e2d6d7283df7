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
  std::vector<std::unique_ptr<GameObject>> roots[4];
  std::size_t nullCount = 0;
  std::vector<Ref<GameObject>> destroyObjects;
  std::vector<Ref<Behaviour>> destroyBehaviours;
  bool tearingDown = false;
};
State& S() {
  static State* state = new State();
  return *state;
}

template <class F>
void ForEachInTree(GameObject* root, F&& fn) {
  fn(root);
  // Index loops: a hook may add or remove children while we walk.
  for (int i = 0; i < root->childCount(); ++i) ForEachInTree(root->GetChild(i), fn);
}
}  // namespace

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
}

void World::Unregister(Behaviour* b) {
  if (b->_registryIndex < 0) return;
  S().behaviours[static_cast<std::size_t>(b->_registryIndex)] = nullptr;
  b->_registryIndex = -1;
  ++S().nullCount;
}

std::vector<Behaviour*>& World::Behaviours() { return S().behaviours; }

void World::Compact() {
  if (S().nullCount == 0) return;
  std::size_t out = 0;
  for (Behaviour* b : S().behaviours) {
    if (b == nullptr) continue;
    b->_registryIndex = static_cast<int>(out);
    S().behaviours[out++] = b;
  }
  S().behaviours.resize(out);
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
  ForEachInTree(root, [](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) {
      Behaviour* b = o->GetComponentAt(i);
      if (b->_awake) continue;
      b->_awake = true;
      Register(b);
      b->Awake();
    }
  });
  ForEachInTree(root, [](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->RefreshLive();
  });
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
          b->_live = false;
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
    b->_live = false;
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
  const std::size_t count = S().behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = S().behaviours[i];
    if (b != nullptr && b->_live && !b->_started) {
      b->_started = true;
      b->Start();
    }
  }
}

void World::UpdateBehaviours() {
  const std::size_t count = S().behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = S().behaviours[i];
    if (b != nullptr && b->_live && b->_started) b->Update();
  }
}

void World::DestroySpace(Space space) {
  auto& roots = Roots(space);
  while (!roots.empty()) DestroyNow(roots.front().get());
}

void World::Reset() {
  S().tearingDown = true;
  Scheduler::Reset();
  for (auto& roots : S().roots) {
    while (!roots.empty()) {
      std::unique_ptr<GameObject> last = std::move(roots.back());
      roots.pop_back();
    }
  }
  S().tearingDown = false;
  S().behaviours.clear();
  S().nullCount = 0;
  S().destroyObjects.clear();
  S().destroyBehaviours.clear();
}

// ----------------------------------------------------------------------------------------
// GameObject

namespace {
int gBuildDepth = 0;
}

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then our behaviours; nothing runs hooks here (DestroyNow did).
  while (!_children.empty()) _children.pop_back();
  for (auto& c : _components) World::Unregister(c.get());
  _components.clear();
}

GameObject* GameObject::Create(std::string name) {
  return World::AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(name))),
                        gBuildDepth > 0 ? Space::Building : Space::Scene);
}

GameObject* GameObject::CreateTemplate(std::string name) {
  return World::AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(name))),
                        Space::Templates);
}

GameObject* GameObject::CreateTemplate(std::string name, std::function<void(GameObject&)> builder) {
  GameObject* t = CreateTemplate(std::move(name));
  t->_builder = std::move(builder);
  return t;
}

GameObject::Space GameObject::RootSpace() const {
  const GameObject* root = this;
  while (root->_parent != nullptr) root = root->_parent;
  return root->_space;
}

bool GameObject::IsTemplate() const { return World::IsInert(this); }

bool GameObject::activeInHierarchy() const {
  const GameObject* o = this;
  while (o != nullptr) {
    if (!o->_activeSelf) return false;
    if (o->_parent == nullptr) {
      return o->_space == Space::Scene || o->_space == Space::Survivors;
    }
    o = o->_parent;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshLiveState();
}

void GameObject::RefreshLiveState() {
  ForEachInTree(this, [](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->RefreshLive();
  });
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (const auto& c : _children) {
    if (c->_name == childName) return c.get();
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  if (_destroying) {
    // A hook of a tree being destroyed cannot take a part of it out: it goes with the tree.
    Log::Error("Cannot move '" + _name + "': it is being destroyed with its parent.");
    return;
  }
  for (GameObject* p = newParent; p != nullptr; p = p->_parent) {
    if (p == this) {
      Log::Error("Cannot attach '" + _name + "' under itself or one of its children.");
      return;
    }
  }
  const Vector3 worldPos = position();
  const Rotation worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const Space space = RootSpace();
  std::unique_ptr<GameObject> self = World::Detach(this);
  if (!self) return;
  if (newParent != nullptr) {
    _parent = newParent;
    newParent->_children.push_back(std::move(self));
  } else {
    World::AddRoot(std::move(self), space);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 ps = _parent != nullptr ? _parent->lossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Taking a built object into a live tree brings it to life; a live one may change activity.
  if (!World::IsInert(this)) World::Awaken(this);
}

Vector3 GameObject::position() const {
  if (_parent == nullptr) return _localPosition;
  const Vector3 s = _parent->lossyScale();
  const Vector3 scaled{_localPosition.x * s.x, _localPosition.y * s.y, _localPosition.z * s.z};
  return _parent->position() + Rotate(_parent->rotation(), scaled);
}

void GameObject::SetPosition(Vector3 world) {
  if (_parent == nullptr) {
    _localPosition = world;
    return;
  }
  const Vector3 rel = Rotate({-_parent->rotation().degrees}, world - _parent->position());
  const Vector3 s = _parent->lossyScale();
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  _localPosition = {div(rel.x, s.x), div(rel.y, s.y), div(rel.z, s.z)};
}

Rotation GameObject::rotation() const {
  if (_parent == nullptr) return _localRotation;
  return {_parent->rotation().degrees + _localRotation.degrees};
}

void GameObject::SetRotation(Rotation world) {
  _localRotation =
      _parent == nullptr ? world : Rotation{world.degrees - _parent->rotation().degrees};
}

Vector3 GameObject::lossyScale() const {
  if (_parent == nullptr) return _localScale;
  const Vector3 p = _parent->lossyScale();
  return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

void GameObject::Attach(std::unique_ptr<Behaviour> component) {
  Behaviour* b = component.get();
  b->_gameObject = this;
  _components.push_back(std::move(component));
  if (World::IsInert(this)) return;
  b->_awake = true;
  World::Register(b);
  b->Awake();
  b->RefreshLive();
}

GameObject* GameObject::CloneTree(CloneMap& map) const {
  auto copy = std::unique_ptr<GameObject>(new GameObject(_name));
  GameObject* raw = copy.get();
  map.Add(this, raw);
  raw->_activeSelf = _activeSelf;
  raw->_localPosition = _localPosition;
  raw->_localRotation = _localRotation;
  raw->_localScale = _localScale;
  World::AddRoot(std::move(copy), Space::Building);
  if (_builder) {
    ++gBuildDepth;
    _builder(*raw);
    --gBuildDepth;
    return raw;
  }
  for (const auto& c : _components) {
    std::unique_ptr<Behaviour> cc = c->Clone();
    if (!cc) {
      Log::Error("A behaviour of '" + _name + "' cannot be copied and was left out.");
      continue;
    }
    map.Add(c.get(), cc.get());
    cc->_gameObject = raw;
    raw->_components.push_back(std::move(cc));
  }
  for (const auto& child : _children) {
    GameObject* cc = child->CloneTree(map);
    std::unique_ptr<GameObject> owned = World::Detach(cc);
    owned->_parent = raw;
    raw->_children.push_back(std::move(owned));
  }
  return raw;
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Rotation rotation,
                        GameObject* parent) {
  CloneMap map;
  GameObject* copy = original.CloneTree(map);
  ForEachInTree(copy, [&map](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->RemapReferences(map);
  });
  std::unique_ptr<GameObject> owned = World::Detach(copy);
  copy->_localPosition = position;
  copy->_localRotation = rotation;
  World::AddRoot(std::move(owned),
                 gBuildDepth > 0 ? GameObject::Space::Building : GameObject::Space::Scene);
  if (parent != nullptr) {
    // Attach first (keeping the world position), then wake: the copy's Awake sees its parent.
    std::unique_ptr<GameObject> again = World::Detach(copy);
    copy->_parent = parent;
    parent->_children.push_back(std::move(again));
    copy->SetPosition(position);
    copy->SetRotation(rotation);
  }
  // Inside a builder, or under a template, the copy stays inert until its tree comes to life.
  if (World::IsInert(copy)) return copy;
  World::Awaken(copy);
  return copy;
}

void Destroy(GameObject* object) { World::QueueDestroy(object); }
void Destroy(Behaviour* behaviour) { World::QueueDestroy(behaviour); }

void DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  GameObject* root = object;
  while (root->parent() != nullptr) root = root->parent();
  if (root->RootSpace() != GameObject::Space::Scene) return;
  std::unique_ptr<GameObject> owned = World::Detach(root);
  World::AddRoot(std::move(owned), GameObject::Space::Survivors);
}

BuildScope::BuildScope() { ++gBuildDepth; }

BuildScope::~BuildScope() {
  if (--gBuildDepth > 0) return;
  // Everything made inside the scope comes to life together, in creation order: every Awake
  // first, then every OnEnable.
  auto& building = World::Roots(GameObject::Space::Building);
  std::vector<GameObject*> made;
  made.reserve(building.size());
  for (auto& o : building) made.push_back(o.get());
  for (GameObject* o : made) World::AddRoot(World::Detach(o), GameObject::Space::Scene);
  for (GameObject* o : made) {
    ForEachInTree(o, [](GameObject* g) {
      for (int k = 0; k < g->componentCount(); ++k) {
        Behaviour* b = g->GetComponentAt(k);
        if (b->_awake) continue;
        b->_awake = true;
        World::Register(b);
        b->Awake();
      }
    });
  }
  for (GameObject* o : made) {
    ForEachInTree(o, [](GameObject* g) {
      for (int k = 0; k < g->componentCount(); ++k) g->GetComponentAt(k)->RefreshLive();
    });
  }
}

// ----------------------------------------------------------------------------------------
// Behaviour

Behaviour::~Behaviour() { World::Unregister(this); }

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  RefreshLive();
}

void Behaviour::RefreshLive() {
  const bool objectActive = _gameObject != nullptr && _gameObject->activeInHierarchy();
  const bool live = _awake && _enabled && !_destroying && objectActive;
  // Routines end with their object's activity, also for a behaviour that was disabled before
  // (its routines kept running while only the behaviour was off).
  if (!objectActive) Scheduler::StopOwnedBy(this);
  if (live == _live) return;
  _live = live;
  if (live) {
    OnEnable();
  } else {
    OnDisable();
  }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  if (_destroying || _gameObject == nullptr || !_gameObject->activeInHierarchy()) return 0;
  return Scheduler::Start(this, std::move(routine), 0);
}

void Behaviour::StopRoutine(RoutineId id) { Scheduler::Stop(id); }
void Behaviour::StopAllRoutines() { Scheduler::StopOwnedBy(this); }

}  // namespace engine
