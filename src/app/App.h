#pragma once

#include "app/CommandLine.h"

// Sets up a session in the current ShellSession (which the caller made and keeps): the data
// folder, the seed, the services, the scenes; then opens the first scene. Shared by the window
// and the headless runner so both play the same game.
void StartSession(const AppOptions& options);

// The same session for a program that draws the first scene before its first frame (the
// page): the first scene is built at once, and what its build and its picture do not need
// (the leftover temporary files' removal, the seed, the services, the analytics file and the
// ad networks: a few milliseconds) is done at the start of the first frame instead, in the
// same order, before any of the scene's behaviours starts. The build reads only the preferences,
// and what wakes in it reaches neither the ads nor the analytics, so the game sees the same session
// as StartSession's.
void StartSessionSceneFirst(const AppOptions& options);
