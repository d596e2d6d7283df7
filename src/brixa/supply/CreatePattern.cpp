#include "brixa/supply/CreatePattern.h"

#include "engine/Expect.h"
#include "engine/Log.h"

void CreatePattern::Start() {
  // The list is the scene's to set: without it the behaviour is wired wrong.
  if (!ENGINE_EXPECT(pattern != nullptr, "CreatePattern: no pattern list")) return;
  for (const BP_BlockPattern& p : pattern->blockPatterns) engine::Log::Info(p.text);
}
