#pragma once

// The engine's private state: who owns the objects, the behaviour registry in creation order,
// the destruction queue. Only engine sources include this.

#include <memory>
#include <vector>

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

  static void Register(Behaviour* b);
  static void Unregister(Behaviour* b);
  static std::vector<Behaviour*>& Behaviours();  // may hold nulls until compacted
  static void Compact();

  // Brings a freshly built tree to life: Awake for every behaviour, then OnEnable where live.
  static void Awaken(GameObject* root);

  static void QueueDestroy(GameObject* object);
  static void QueueDestroy(Behaviour* behaviour);
  static void FlushDestroyQueue();
  // Destroys at once: OnDisable where live, OnDestroy where awake, then frees.
  static void DestroyNow(GameObject* object);
  static void DestroyBehaviourNow(Behaviour* behaviour);

  static void StartBehaviours();
  static void UpdateBehaviours();

  static void DestroySpace(Space space);
  static void Reset();

  // While an object being copied or built is filled, AddComponent must not run its steps.
  static bool IsInert(const GameObject* object);
};

// Routine scheduler, private to the engine.
class Scheduler {
 public:
  static int Start(Behaviour* owner, Routine routine, int parent);
  static void Stop(int id);
  static void StopOwnedBy(const Behaviour* owner);
  static void RunPhase(int phase);  // 1: after Update, 2: end of frame
  static int CurrentPhase();
  static void Reset();
  static int LiveCount();
  // Real microseconds until the first waiting routine may go on (0: next frame; the largest
  // value when none waits for anything).
  static std::int64_t NextWakeMicros();
};

}  // namespace engine
