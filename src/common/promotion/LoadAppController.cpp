#include "common/promotion/LoadAppController.h"

#include "common/Context.h"
#include "engine/Time.h"

void LoadAppController::Update() {
  if (isLoadApp || engine::Time::time() - Context::timeStartGame <= timeToShowAppPromotion) return;
  isLoadApp = true;
  if (engine::GameObject* o = app.Get()) o->SetActive(true);
}
