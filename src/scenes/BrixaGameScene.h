#pragma once

#include "engine/GameObject.h"

// Builds the game scene "BrixaGame": camera, audio players, dealer, the board with its
// templates, the score labels, the points text, combo, streak and high-score panels, the
// game-over text, and the popup template. Runs inside the engine's build scope, so every
// field is set before anything wakes.
void BuildBrixaGameScene();

// The popup template registered under "Popup/ConfirmPopup" (made once per process).
engine::GameObject* ConfirmPopupTemplate();
