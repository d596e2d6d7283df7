#pragma once

#include <iosfwd>
#include <string>

#include "engine/HeadlessBackend.h"

// `brixa --headless --replay FILE`: plays the replay on the real game scene without a window
// and prints the final state as one JSON line (as `state` does). A replay that cannot be
// played is refused with one line on `err` and exit code 2.
int RunHeadlessReplay(engine::HeadlessBackend& backend, const std::string& path, std::ostream& out,
                      std::ostream& err);

// Reads a replay file and checks its format; false with one line in `error`. The window and the
// headless runner both check a file with it before the game opens.
bool ReadReplayFile(const std::string& path, std::string& text, std::string& error);
