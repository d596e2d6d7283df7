#include "brixa/supply/BP_GroupPattern.h"

#include "brixa/supply/PatternCatalogue.h"
#include "engine/Log.h"

void BP_GroupPattern::Start() {
  if (!group || !patterns) {
    engine::Log::Error("BP_GroupPattern: the group asset or the pattern list is missing");
    return;
  }
  PatternCatalogue::GroupPatterns(*patterns, *group);
}
