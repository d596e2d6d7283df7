#include "scenes/Scenes.h"

#include "engine/Scene.h"
#include "scenes/BrixaGameScene.h"
#include "scenes/LoadingScene.h"

void RegisterScenes() {
  engine::SceneManager::RegisterScene(LOADING_SCENE, BuildLoadingScene);
  // In steps, so that the loading scene's bar follows a real load.
  engine::SceneManager::RegisterSceneSteps(GAME_SCENE, BrixaGameSceneSteps());
}
