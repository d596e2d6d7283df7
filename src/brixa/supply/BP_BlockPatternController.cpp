#include "brixa/supply/BP_BlockPatternController.h"

#include <string>
#include <utility>

#include "engine/Log.h"

void BP_BlockPatternController::AddData(int group, BP_BlockPattern pattern) {
  if (group < 1 || group > static_cast<int>(groups.size())) {
    engine::Log::Error("AddData: no group " + std::to_string(group) + " (there are " +
                       std::to_string(groups.size()) + ")");
    return;
  }
  groups[static_cast<std::size_t>(group - 1)].listBlockPattern.push_back(std::move(pattern));
}

void BP_BlockPatternController::ClearData(int /*numberGroup*/) {
  // The asset always has five groups, one per cell count; the argument is not used.
  groups = std::vector<BP_BlockGroup>(GROUP_COUNT);
  for (int i = 0; i < GROUP_COUNT; ++i) groups[static_cast<std::size_t>(i)].numberCell = i + 1;
}
