/*
 * Menu button handlers that each load a fixed scene by name.
 */
#include "common/MainMenuController.h"

#include "engine/Scene.h"

void MainMenuController::LoadDroplaGame() { engine::SceneManager::LoadScene("DroplaGame"); }

void MainMenuController::LoadBrixaGame() { engine::SceneManager::LoadScene("BrixaGame"); }
