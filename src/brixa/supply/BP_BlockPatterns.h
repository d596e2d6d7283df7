#pragma once

#include <vector>

#include "brixa/supply/BP_BlockPattern.h"

// The flat pattern list as the authors write it: every shape with its grade, in file order.
struct BP_BlockPatterns {
  std::vector<BP_BlockPattern> blockPatterns;
};
