#include "scenes/Scenes.h"

#include "engine/Scene.h"
#include "scenes/BrixaGameScene.h"

void RegisterScenes() { engine::SceneManager::RegisterScene(GAME_SCENE, BuildBrixaGameScene); }
