#pragma once

#include <functional>
#include <vector>

#include "engine/GameObject.h"

// The game scene "BrixaGame", built in steps that a background load spreads over frames:
// the camera, audio players, dealer and templates; the board with its effects and labels; the
// in-game bar (score, pause, sound and light switches, the two items); the main menu; the
// overlay panels (pause, continue offer, end of game, promotion); and last the scene
// controller, which wires the buttons and the board's events. Each step runs inside the
// engine's build scope, so every field is set before anything wakes.
std::vector<std::function<void()>> BrixaGameSceneSteps();
// Every step at once.
void BuildBrixaGameScene();

// The popup template registered under "Popup/ConfirmPopup" (made once per process).
engine::GameObject* ConfirmPopupTemplate();
