#pragma once

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

// The base of the classes that exist once per process (or once per scene) and are reached
// from anywhere through Instance().
//
// Creation step: the first instance registers itself and its object survives scene changes;
// a later duplicate loses this behaviour (its object stays). A class that wants its own
// creation step instead (found by search, never registered, not kept across scenes) overrides
// Awake; a class that keeps the registration and adds work of its own overrides
// OnSingletonAwake, which runs only for the registered instance.
//
// A class that cannot work when made on demand (it needs what its scene gives it) sets
// MadeOnDemand to false: its Instance() is then none when the scene has none.
template <class T>
class PersistentSingleton : public engine::Behaviour {
 public:
  static constexpr bool MadeOnDemand = true;

  static T* Instance() {
    (void)_resetHookAdded;
    if (!_instance) _instance = engine::FindObjectOfType<T>();
    if (!_instance && T::MadeOnDemand) {
      engine::GameObject* holder = engine::GameObject::Create(T::SingletonName());
      _instance = holder->AddComponent<T>();
    }
    return _instance.Get();
  }
  // The instance if one exists now, without searching or creating.
  static T* Existing() { return _instance.Get(); }
  static void ForgetInstance() { _instance = nullptr; }

  // Name of the object Instance() makes when none exists.
  static const char* SingletonName() { return "Singleton"; }

  void Awake() override {
    (void)_resetHookAdded;
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = self;
    } else if (_instance.Get() != self) {
      // A duplicate: it must not act at all, so it never becomes live before it goes.
      SetEnabled(false);
      engine::Destroy(this);
      return;
    }
    // Also when Instance() named this one before its creation step ran (made inside a build
    // scope): the registered instance always outlives scene changes.
    engine::DontDestroyOnLoad(gameObject());
    OnSingletonAwake();
  }

 protected:
  virtual void OnSingletonAwake() {}
  // For a class with its own creation step that still wants Instance() to give this object.
  static void SetInstance(T* self) {
    (void)_resetHookAdded;
    _instance = self;
  }
  static inline engine::Ref<T> _instance;

 private:
  // A fresh process has no instance: every engine reset forgets it.
  static inline const bool _resetHookAdded =
      (engine::Engine::AddResetHook([] { _instance = nullptr; }), true);
};
