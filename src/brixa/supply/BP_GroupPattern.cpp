/*
 * Rebuilds the group asset from the flat pattern list once, at start, discarding whatever groups
 * it held before.
 */
#include "brixa/supply/BP_GroupPattern.h"

#include "brixa/supply/PatternCatalogue.h"
#include "engine/Expect.h"
#include "engine/Log.h"

void BP_GroupPattern::Start() {
  if (!ENGINE_EXPECT(group && patterns,
                     "BP_GroupPattern: the group asset or the pattern list is missing")) {
    return;
  }
  PatternCatalogue::GroupPatterns(*patterns, *group);
}
