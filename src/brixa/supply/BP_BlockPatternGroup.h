#pragma once

#include <vector>

#include "brixa/supply/ListGroup.h"

// The catalogue the dealer reads: group k of a rate list is listBlockGroup[k].
struct BP_BlockPatternGroup {
  std::vector<ListGroup> listBlockGroup;
};
