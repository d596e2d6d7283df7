/*
 * Works out whether a behaviour is live from its own flags and its object's activity. RefreshLive
 * recomputes this and, when it flips, lets SetLive tell World and the draw revision before
 * OnEnable or OnDisable runs. Routines follow the object's activity instead, so disabling only the
 * behaviour leaves them running.
 */
#include "engine/Behaviour.h"

#include "World.h"
#include "engine/DrawList.h"
#include "engine/DrawRevision.h"
#include "engine/Routine.h"

namespace engine {

Behaviour::~Behaviour() { World::Unregister(this); }

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  RefreshLive();
}

void Behaviour::Update() {
  // Reaching this base version shows there is no override doing the work, so World reconsiders
  // whether to update it.
  _noUpdate = true;
  World::RefreshUpdating(this);
}

void Behaviour::RefreshLive() {
  const bool objectActive = _gameObject != nullptr && _gameObject->activeInHierarchy();
  const bool live = _awake && _enabled && !_destroying && objectActive;
  // Routines end with their object's activity, also for a behaviour that was disabled before
  // (its routines kept running while only the behaviour was off).
  if (!objectActive) Scheduler::StopOwnedBy(this);
  if (live == _live) return;
  SetLive(live);
  if (live) {
    OnEnable();
  } else {
    OnDisable();
  }
}

void Behaviour::SetLive(bool live) {
  if (live == _live) return;
  _live = live;
  World::LiveChanged();
  World::RefreshUpdating(this);
  if (live && !_started) World::StartPending();
  if (DrawList::Shows(this)) DrawRevision::Bump();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  if (_destroying || _gameObject == nullptr || !_gameObject->activeInHierarchy()) return 0;
  return Scheduler::Start(this, std::move(routine), 0);
}

void Behaviour::StopRoutine(RoutineId id) { Scheduler::Stop(id); }
void Behaviour::StopAllRoutines() { Scheduler::StopOwnedBy(this); }

}  // namespace engine
