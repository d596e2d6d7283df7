// Regenerates the group-by-cell-count pattern asset and prints its five groups: every shape of
// 1 to 5 cells that a walk covers without visiting a cell twice, in every orientation.
//
//   pattern_generator          the groups, one shape after another, a blank line between
//   pattern_generator --count  only the number of shapes in each group

#include <cstdio>
#include <cstring>
#include <memory>

#include "brixa/supply/BP_BlockPatternController.h"
#include "brixa/supply/BP_BlockPatternGenerator.h"

int main(int argc, char** argv) {
  bool countOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) {
      countOnly = true;
    } else {
      std::fprintf(stderr, "usage: %s [--count]\n", argv[0]);
      return 2;
    }
  }

  BP_BlockPatternGenerator generator;
  generator.blockPatterns = std::make_shared<BP_BlockPatternController>();
  generator.SaveData();

  for (const BP_BlockGroup& group : generator.blockPatterns->groups) {
    const std::size_t count = group.listBlockPattern.size();
    std::printf("# group %d (%d cell%s): %zu shape%s\n", group.numberCell, group.numberCell,
                group.numberCell == 1 ? "" : "s", count, count == 1 ? "" : "s");
    if (countOnly) continue;
    for (const BP_BlockPattern& pattern : group.listBlockPattern) {
      std::printf("\n%s\n", pattern.text.c_str());
    }
    std::printf("\n");
  }
  return 0;
}
