#include "World.h"
#include "engine/GameObject.h"

namespace engine {

BuildScope::BuildScope() { World::EnterBuild(); }

BuildScope::~BuildScope() {
  // Everything made inside the outermost scope comes to life together.
  if (World::LeaveBuild()) World::BringBuiltToLife();
}

}  // namespace engine
