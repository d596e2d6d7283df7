#pragma once

#include <string_view>

// The remote configuration the program ships with (data/remote-config.json), used when no
// other source is given, so the game works offline.
std::string_view EmbeddedRemoteConfig();
