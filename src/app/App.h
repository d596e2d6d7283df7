#pragma once

#include "app/CommandLine.h"

// Sets up a session in the current ShellSession (which the caller made and keeps): the data
// folder, the seed, the services, the scenes; then opens the first scene. Shared by the window
// and the headless runner so both play the same game.
void StartSession(const AppOptions& options);
