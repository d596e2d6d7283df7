#pragma once

// The routine scheduler, private to the engine.

#include "engine/Routine.h"

namespace engine {

class Behaviour;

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
