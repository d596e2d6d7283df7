#pragma once

#include "app/CommandLine.h"

// Opens the game window and runs until it is closed. Returns the exit code.
int RunWindow(const AppOptions& options);
