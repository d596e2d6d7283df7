/*
 * Waits out a delay counted from the game's start, then activates the scene's object once and does
 * nothing afterwards.
 */
#include "common/promotion/LoadAppController.h"

#include "common/Context.h"
#include "engine/Engine.h"
#include "engine/Time.h"

void LoadAppController::Update() {
  if (isLoadApp) return;
  const float left = timeToShowAppPromotion - (engine::Time::time() - Context::timeStartGame);
  // With a delay of 30, a start at 5 and the clock at 20, 15 seconds are left.
  if (left >= 0.0f) {
    engine::Engine::UpdateWithin(left);
    return;
  }
  isLoadApp = true;
  if (engine::GameObject* o = app.Get()) o->SetActive(true);
}
