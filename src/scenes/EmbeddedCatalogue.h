#pragma once

#include <string_view>

// The text of the game's pattern catalogue (data/patterns.txt), built into the program.
std::string_view EmbeddedPatternCatalogue();
