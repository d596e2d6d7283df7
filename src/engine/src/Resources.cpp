/*
 * Maps paths to template objects. Registering a path again replaces its entry; Load gives null for
 * an unknown path or a template since destroyed.
 */
#include "engine/Resources.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, Ref<GameObject>, std::less<>> gResources;
}  // namespace

void Resources::Register(std::string path, GameObject* templateObject) {
  gResources[std::move(path)] = templateObject;
}

GameObject* Resources::Load(std::string_view path) {
  auto it = gResources.find(path);
  return it == gResources.end() ? nullptr : it->second.Get();
}

void Resources::Reset() { gResources.clear(); }

}  // namespace engine
