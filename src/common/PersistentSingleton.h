#pragma once

#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

// The base of the classes that exist once per session (or once per scene) and are reached
// from anywhere through Instance(). The instance is kept in the current session's slot for
// the class (ShellSession), never in a static.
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
    ShellSession& shell = Services::Shell();
    T* instance = shell.Instance<T>();
    if (instance == nullptr) {
      instance = engine::FindObjectOfType<T>();
      shell.SetInstance(instance);
    }
    if (instance == nullptr && T::MadeOnDemand) {
      engine::GameObject* holder = engine::GameObject::Create(T::SingletonName());
      instance = holder->template AddComponent<T>();
      shell.SetInstance(instance);
    }
    return instance;
  }
  // The instance if one exists now, without searching or creating.
  static T* Existing() {
    ShellSession* shell = Services::TryShell();
    return shell != nullptr ? shell->Instance<T>() : nullptr;
  }
  static void ForgetInstance() { Services::Shell().SetInstance<T>(nullptr); }

  // Name of the object Instance() makes when none exists.
  static const char* SingletonName() { return "Singleton"; }

  void Awake() override {
    T* self = static_cast<T*>(this);
    ShellSession& shell = Services::Shell();
    T* instance = shell.Instance<T>();
    if (instance == nullptr) {
      shell.SetInstance(self);
    } else if (instance != self) {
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
  static void SetInstance(T* self) { Services::Shell().SetInstance(self); }
};
