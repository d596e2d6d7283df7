/*
 * Counts game time down in Update, then hides or destroys its object.
 */
#include "common/AutoVisible.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void AutoVisible::Awake() { to = timeOut; }

void AutoVisible::OnEnable() { to = timeOut; }

void AutoVisible::Update() {
  // Tested before subtracting, so the hide comes one update after the countdown reaches zero.
  if (to > 0.0f) {
    to -= engine::Time::deltaTime();
    engine::Engine::UpdateWithin(to);
  } else {
    Disable();
    to = timeOut;
  }
}

void AutoVisible::Disable() {
  if (isAutoDestroy) {
    engine::Destroy(gameObject());
  } else {
    gameObject()->SetActive(false);
  }
}
