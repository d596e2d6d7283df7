#pragma once

// The game's scenes, registered with the engine by name.
inline constexpr const char* GAME_SCENE = "BrixaGame";
// The scene a session opens on.
inline constexpr const char* FIRST_SCENE = GAME_SCENE;

void RegisterScenes();
