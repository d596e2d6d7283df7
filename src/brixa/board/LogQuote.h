#pragma once

#include <string>
#include <string_view>

#include "engine/Log.h"

// Stored text quoted in a log line: a short escaped excerpt in double quotes, so that one error
// stays one short line whatever the file holds.
inline std::string LogQuote(std::string_view text) { return '"' + engine::Excerpt(text) + '"'; }
