/*
 * Runs the process start-up unless it has already run, then sets the loading speed to 2 when the
 * play count is exactly 1.
 */
#include "common/StartGameController.h"

#include "common/Context.h"
#include "common/DataManager.h"

void StartGameController::Start() {
  if (!Context::isInit) Context::Init();
  if (DataManager::NumberPlay() == 1) {
    if (LoadingSceneManager* loading = loadingSceneManager.Get()) loading->speedLoad = 2.0f;
  }
}
