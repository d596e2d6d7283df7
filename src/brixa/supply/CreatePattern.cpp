#include "brixa/supply/CreatePattern.h"

#include "engine/Log.h"

void CreatePattern::Start() {
  if (!pattern) {
    engine::Log::Error("CreatePattern: no pattern list");
    return;
  }
  for (const BP_BlockPattern& p : pattern->blockPatterns) engine::Log::Info(p.text);
}
