#pragma once

#include <cstdint>

// The engine's private state: who owns the objects, the behaviour registry in creation order,
// the destruction queue, the trees still being built. Only engine sources include this.

#include <memory>
#include <vector>

#include "Scheduler.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace engine {

class World {
 public:
  using Space = GameObject::Space;

  static std::vector<std::unique_ptr<GameObject>>& Roots(Space space);
  static GameObject* AddRoot(std::unique_ptr<GameObject> object, Space space);
  // Takes an object out of its parent's children or its root list.
  static std::unique_ptr<GameObject> Detach(GameObject* object);

  // Calls fn for the root and then every descendant, depth first. Index loops: a hook may add
  // or remove children while we walk.
  template <class F>
  static void ForEachInTree(GameObject* root, F&& fn) {
    fn(root);
    for (int i = 0; i < root->childCount(); ++i) ForEachInTree(root->GetChild(i), fn);
  }

  static void Register(Behaviour* b);
  static void Unregister(Behaviour* b);
  static std::vector<Behaviour*>& Behaviours();  // may hold nulls until compacted
  static void Compact();

  // Brings a freshly built tree to life: Awake for every behaviour, then OnEnable where live.
  static void Awaken(GameObject* root);
  // The two halves of Awaken: Awake where not yet awake; OnEnable / OnDisable as live.
  static void AwakeTree(GameObject* root);
  static void RefreshTree(GameObject* root);

  // Building: while a BuildScope (or a builder template's fill) runs, new objects and copies
  // go to the Building space and stay inert.
  static void EnterBuild();
  // Returns true when the outermost build ended.
  static bool LeaveBuild();
  static bool IsBuilding();
  // Moves every tree of the Building space into the scene and brings them all to life
  // together, in creation order: every Awake first, then every OnEnable.
  static void BringBuiltToLife();
  // A scene built over several frames keeps its finished trees under an inert holder between
  // steps, out of reach of other builds ending in the meantime.
  static void HoldBuilt(GameObject* holder);
  // Puts the held trees back into the Building space, in the order they were made.
  static void ReleaseHeld(GameObject* holder);

  static void QueueDestroy(GameObject* object);
  static void QueueDestroy(Behaviour* behaviour);
  static void FlushDestroyQueue();
  // Destroys at once: OnDisable where live, OnDestroy where awake, then frees.
  static void DestroyNow(GameObject* object);
  static void DestroyBehaviourNow(Behaviour* behaviour);

  static void StartBehaviours();
  // A behaviour went live with its Start still to come: the next frame has work.
  static void StartPending() { _startPending = true; }
  static bool HasStartPending() { return _startPending; }
  static void UpdateBehaviours();
  // After a change of the behaviour's liveness, start or update: whether the update calls it.
  static void RefreshUpdating(const Behaviour* b);
  // Counts every change of any behaviour's liveness (and every reset): what was found among
  // the live behaviours holds while it stays the same.
  static void LiveChanged() { ++_liveChanges; }
  static std::uint64_t liveChanges() { return _liveChanges; }

  static void DestroySpace(Space space);
  static void Reset();

  // While an object being copied or built is filled, AddComponent must not run its steps.
  static bool IsInert(const GameObject* object);

 private:
  static inline bool _startPending = false;
  static inline std::uint64_t _liveChanges = 0;
};

}  // namespace engine
