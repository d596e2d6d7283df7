#include "engine/GameObject.h"

#include "World.h"
#include "engine/Behaviour.h"
#include "engine/DrawRevision.h"
#include "engine/Expect.h"
#include "engine/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then our behaviours; nothing runs hooks here (DestroyNow did).
  while (!_children.empty()) _children.pop_back();
  for (auto& c : _components) World::Unregister(c.get());
  _components.clear();
}

GameObject* GameObject::Create(std::string name) {
  return World::AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(name))),
                        World::IsBuilding() ? Space::Building : Space::Scene);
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

void GameObject::RefreshLiveState() { World::RefreshTree(this); }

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
  // Under another parent everything beneath may sit elsewhere on the screen.
  DrawRevision::Bump();
  // Taking a built object into a live tree brings it to life; a live one may change activity.
  if (!World::IsInert(this)) World::Awaken(this);
}

Vector3 GameObject::position() const {
  if (_parent == nullptr) return _localPosition;
  // Down from the root in one pass, with the same sums in the same order as asking each
  // ancestor in turn: an object costs its depth, not its depth squared (the draw list asks
  // every drawable's position in every drawn frame).
  constexpr int kChain = 32;
  const GameObject* chain[kChain];
  int n = 0;
  for (const GameObject* g = this; g != nullptr; g = g->_parent) {
    if (n == kChain) {  // deeper than any scene is built: ancestor by ancestor
      const Vector3 s = _parent->lossyScale();
      const Vector3 scaled{_localPosition.x * s.x, _localPosition.y * s.y, _localPosition.z * s.z};
      return _parent->position() + Rotate(_parent->rotation(), scaled);
    }
    chain[n++] = g;
  }
  const GameObject* root = chain[n - 1];
  Vector3 at = root->_localPosition;
  Rotation turn = root->_localRotation;
  Vector3 scale = root->_localScale;
  for (int i = n - 2;; --i) {
    const GameObject* g = chain[i];
    const Vector3 local = g->_localPosition;
    at = at + Rotate(turn, {local.x * scale.x, local.y * scale.y, local.z * scale.z});
    if (i == 0) return at;
    turn = {turn.degrees + g->_localRotation.degrees};
    scale = {scale.x * g->_localScale.x, scale.y * g->_localScale.y, scale.z * g->_localScale.z};
  }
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
    World::EnterBuild();
    _builder(*raw);
    World::LeaveBuild();
    return raw;
  }
  for (const auto& c : _components) {
    std::unique_ptr<Behaviour> cc = c->Clone();
    // Every behaviour a copied object carries must copy itself (ENGINE_CLONEABLE): a copy
    // without one of them would be a different object than the template says.
    if (!ENGINE_EXPECT(cc != nullptr, "A behaviour of '" + _name +
                                          "' cannot be copied (it has no Clone); the copy "
                                          "goes without it.")) {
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
  World::ForEachInTree(copy, [&map](GameObject* o) {
    for (int i = 0; i < o->componentCount(); ++i) o->GetComponentAt(i)->RemapReferences(map);
  });
  std::unique_ptr<GameObject> owned = World::Detach(copy);
  copy->_localPosition = position;
  copy->_localRotation = rotation;
  World::AddRoot(std::move(owned),
                 World::IsBuilding() ? GameObject::Space::Building : GameObject::Space::Scene);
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

}  // namespace engine
