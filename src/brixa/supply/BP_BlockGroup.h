#pragma once

#include <vector>

#include "brixa/supply/BP_BlockPattern.h"

// One group of the group-by-cell-count asset; for generated shapes numberCell is the number of
// cells of every shape in it.
struct BP_BlockGroup {
  int numberCell = 0;
  std::vector<BP_BlockPattern> listBlockPattern;
};
