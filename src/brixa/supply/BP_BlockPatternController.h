#pragma once

#include <vector>

#include "brixa/supply/BP_BlockGroup.h"
#include "brixa/supply/BP_BlockPattern.h"

// The group-by-cell-count asset that the pattern generator fills; the dealer never reads it.
class BP_BlockPatternController {
 public:
  static constexpr int GROUP_COUNT = 5;

  std::vector<BP_BlockGroup> groups;

  // Appends the pattern to groups[group - 1]. A group number outside 1 to the number of groups
  // is logged and ignored.
  void AddData(int group, BP_BlockPattern pattern);
  // Replaces the groups by exactly five empty ones numbered 1 to 5, whatever numberGroup is.
  void ClearData(int numberGroup);
};
