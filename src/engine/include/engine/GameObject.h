#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Behaviour;
class CloneMap;

// A thing in the scene: a name, an own active flag, a place in the parent/child tree, a
// transform and a list of behaviours. Objects are owned by the engine (by their parent, or by
// the scene, the survivors' list or the templates' list when they are roots) and are handed
// out as raw pointers that are valid until the end of the frame in which they are destroyed;
// anything that keeps one longer keeps a Ref.
class GameObject final : public Object {
 public:
  // Where a root lives: the active scene, the survivors of scene changes, the templates, or a
  // tree still being built (inert until it comes to life).
  enum class Space { Scene, Survivors, Templates, Building };

  // A new active object at the root of the active scene (or of the survivors' list while a
  // builder runs for one of its objects).
  static GameObject* Create(std::string name);
  // A template: an inert object with its own identity number that never lives in a scene and
  // whose behaviours never run; Instantiate copies it.
  static GameObject* CreateTemplate(std::string name);
  // A template made by a builder: Instantiate makes an empty object and lets the builder fill
  // it (the template's own transform is copied first).
  static GameObject* CreateTemplate(std::string name, std::function<void(GameObject&)> builder);

  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsTemplate() const;
  bool IsDestroying() const { return _destroying; }

  GameObject* parent() const { return _parent; }
  int childCount() const { return static_cast<int>(_children.size()); }
  GameObject* GetChild(int index) const { return _children[static_cast<std::size_t>(index)].get(); }
  GameObject* FindChild(std::string_view childName) const;  // direct children only
  // Attaches to a new parent (nullptr: the root of its scene). With worldPositionStays the
  // world position, rotation and scale are kept; otherwise the local ones are.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);

  // Transform. Local values are relative to the parent; world values are derived.
  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  Rotation localRotation() const { return _localRotation; }
  void SetLocalRotation(Rotation r) { _localRotation = r; }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }
  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Rotation rotation() const;
  void SetRotation(Rotation worldRotation);
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Rotation r) {
    SetPosition(p);
    SetRotation(r);
  }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {  // this object first, then the children depth first
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children) {
      if (T* t = child->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  int componentCount() const { return static_cast<int>(_components.size()); }
  Behaviour* GetComponentAt(int index) const {
    return _components[static_cast<std::size_t>(index)].get();
  }

 private:
  friend class Behaviour;
  friend class World;
  friend GameObject* Instantiate(const GameObject&, Vector3, Rotation, GameObject*);
  friend void DontDestroyOnLoad(GameObject*);
  friend class BuildScope;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Behaviour> component);
  GameObject* CloneTree(CloneMap& map) const;
  void RefreshLiveState();  // OnEnable / OnDisable for this subtree after an activity change
  Space RootSpace() const;

  std::string _name;
  // The active flag changes the picture only through what the behaviours beneath draw (they
  // bump the draw revision as they go live or not); the transform's fields bump it themselves.
  bool _activeSelf = true;
  bool _destroying = false;
  Space _space = Space::Scene;  // meaningful for roots only
  GameObject* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Behaviour>> _components;
  Drawn<Vector3> _localPosition;
  Drawn<Rotation> _localRotation;
  Drawn<Vector3> _localScale{Vector3::One()};
  std::function<void(GameObject&)> _builder;
};

// Copies an object (usually a template) with its children and behaviours, puts the copy at
// the world position and rotation, and brings it to life: every behaviour's Awake, then
// OnEnable where active. The copy keeps the original's name; with a parent it is attached to
// it keeping the given world position.
GameObject* Instantiate(const GameObject& original, Vector3 position = {}, Rotation rotation = {},
                        GameObject* parent = nullptr);

// Destroys an object (with its children) or a single behaviour at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Behaviour* behaviour);

// Keeps the root of the object alive across scene changes.
void DontDestroyOnLoad(GameObject* object);

// While a BuildScope lives, objects created (and copies made) stay inert, so that their
// fields can be set before anything runs; when the outermost scope ends they all come to
// life together: every Awake, then every OnEnable. Scene builders run inside one.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

// During a copy, maps each original object and behaviour to its copy, so that a behaviour can
// point its references at the copy's own parts instead of the original's.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { _pairs.emplace_back(original, copy); }
  Object* Find(const Object* original) const {
    for (const auto& [from, to] : _pairs) {
      if (from == original) return to;
    }
    return nullptr;
  }
  // Points ref at the copy of its target when the target was part of the copied tree.
  template <class R>
  void Remap(R& ref) const {
    if (auto* target = ref.Get()) {
      if (Object* copy = Find(target)) ref = static_cast<decltype(target)>(copy);
    }
  }
  template <class T>
  void Remap(T*& pointer) const {
    if (pointer != nullptr) {
      if (Object* copy = Find(pointer)) pointer = static_cast<T*>(copy);
    }
  }

 private:
  std::vector<std::pair<const Object*, Object*>> _pairs;
};

}  // namespace engine
