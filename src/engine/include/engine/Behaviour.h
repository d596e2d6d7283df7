#pragma once

#include <cstdint>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {

class Routine;
using RoutineId = int;

// The base of every component. The engine drives the lifecycle; a behaviour overrides the
// hooks it needs and never calls a base version:
//   Awake      once, when the behaviour is created (even on an inactive object)
//   OnEnable   each time it becomes live (enabled and its object active in the scene)
//   Start      once, before its first Update, only when live
//   Update     every frame while live
//   OnDisable  each time it stops being live (and before OnDestroy)
//   OnDestroy  once, when it or its object is destroyed
// Pointer hooks reach the behaviours of the object whose hit area was pressed; application
// hooks reach every live behaviour.
class Behaviour : public Object {
 public:
  // What a behaviour puts on the screen: the engine's drawables say so when they are made,
  // so that collecting a frame picks them out of every behaviour without asking each its type.
  enum class Draws : std::uint8_t { Nothing, Sprite, Image, Particles, Text };

  Behaviour() = default;
  ~Behaviour() override;

  Draws draws() const { return _draws; }

  GameObject* gameObject() const { return _gameObject; }
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, awake, and its object active in the scene.
  bool isActiveAndEnabled() const { return _live; }

  // Starts a routine on this behaviour: its first part runs at once, up to its first wait.
  // Does nothing (and returns 0) when the object is not active in the scene.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // A copy for Instantiate; behaviours that templates carry are made cloneable with
  // ENGINE_CLONEABLE. The default has no copy and the copied object goes without it.
  virtual std::unique_ptr<Behaviour> Clone() const { return nullptr; }
  // Called on a fresh copy before its Awake, to point references at the copy's own parts.
  virtual void RemapReferences(const CloneMap&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A behaviour that does not override Update runs this once: it marks the behaviour as
  // having nothing to do each frame, and the frame's update passes it over from then on.
  virtual void Update();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  // Copies settings only: the copy belongs to no object and has run no step yet.
  Behaviour(const Behaviour& other)
      : Object(other), _draws(other._draws), _enabled(other._enabled) {}
  explicit Behaviour(Draws draws) : _draws(draws) {}

 private:
  friend class GameObject;
  friend class World;
  friend class BuildScope;
  friend class Scheduler;
  friend class Input;
  void RefreshLive();
  // Going live or not shows or hides what the behaviour draws: the draw revision moves only
  // when it has something to show (a behaviour that draws nothing changes no picture).
  void SetLive(bool live);

  GameObject* _gameObject = nullptr;
  Draws _draws = Draws::Nothing;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  bool _live = false;
  bool _noUpdate = false;  // its Update is the one above: nothing each frame
  bool _destroying = false;
  int _registryIndex = -1;
};

}  // namespace engine

// Gives a behaviour the copy Instantiate needs: a member-wise copy of its settings.
#define ENGINE_CLONEABLE(Type)                                    \
  std::unique_ptr<::engine::Behaviour> Clone() const override {   \
    return std::unique_ptr<::engine::Behaviour>(new Type(*this)); \
  }
