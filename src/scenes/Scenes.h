#pragma once

// The game's scenes, registered with the engine by name.
inline constexpr const char* LOADING_SCENE = "Loading";
inline constexpr const char* GAME_SCENE = "BrixaGame";
// The scene a session opens on.
inline constexpr const char* FIRST_SCENE = LOADING_SCENE;

void RegisterScenes();
