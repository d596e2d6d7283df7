#include "engine/Scene.h"

#include <algorithm>
#include <map>

#include "World.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::map<std::string, std::function<void()>, std::less<>> gScenes;
std::string gActive;
std::string gPending;
bool gHasPending = false;
std::vector<std::shared_ptr<AsyncOperation>> gLoads;
int gLoadFrames = 10;
std::map<std::string, Ref<GameObject>, std::less<>> gResources;

void Switch(const std::string& name) {
  auto it = gScenes.find(name);
  if (it == gScenes.end()) return;
  World::DestroySpace(GameObject::Space::Scene);
  gActive = name;
  BuildScope scope;
  it->second();
}
}  // namespace

void SceneManager::RegisterScene(std::string name, std::function<void()> builder) {
  gScenes[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) { return gScenes.find(name) != gScenes.end(); }

void SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered.");
    return;
  }
  if (Engine::InFrame()) {
    gPending = std::string(name);
    gHasPending = true;
  } else {
    Switch(std::string(name));
  }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->_scene = std::string(name);
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered.");
    return op;  // never progresses
  }
  gLoads.push_back(op);
  return op;
}

const std::string& SceneManager::ActiveSceneName() { return gActive; }

void SceneManager::SetBackgroundLoadFrames(int frames) { gLoadFrames = std::max(1, frames); }

void SceneManager::ProcessPending() {
  if (gHasPending) {
    gHasPending = false;
    Switch(gPending);
  }
  for (std::size_t i = 0; i < gLoads.size(); ++i) {
    std::shared_ptr<AsyncOperation> op = gLoads[i];
    if (op->_progress < 0.9f) {
      ++op->_framesLoaded;
      op->_progress = std::min(
          0.9f, 0.9f * static_cast<float>(op->_framesLoaded) / static_cast<float>(gLoadFrames));
    } else if (op->allowSceneActivation) {
      gLoads.erase(gLoads.begin() + static_cast<std::ptrdiff_t>(i));
      Switch(op->_scene);
      op->_progress = 1.0f;
      op->_isDone = true;
      break;  // one activation per frame
    }
  }
}

void SceneManager::Reset() {
  gScenes.clear();
  gActive.clear();
  gPending.clear();
  gHasPending = false;
  gLoads.clear();
  gLoadFrames = 10;
}

Behaviour* FindObjectOfTypeImpl(bool (*matches)(Behaviour*)) {
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && !b->gameObject()->IsDestroying() && b->gameObject()->activeInHierarchy() &&
        matches(b)) {
      return b;
    }
  }
  return nullptr;
}

void FindObjectsOfTypeImpl(bool (*matches)(Behaviour*), std::vector<Behaviour*>& out) {
  out.clear();
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && !b->gameObject()->IsDestroying() && b->gameObject()->activeInHierarchy() &&
        matches(b)) {
      out.push_back(b);
    }
  }
}

void ForEachLiveBehaviour(const std::function<void(Behaviour*)>& fn) {
  auto& all = World::Behaviours();
  const std::size_t count = all.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = all[i];
    if (b != nullptr && b->isActiveAndEnabled()) fn(b);
  }
}

void Resources::Register(std::string path, GameObject* templateObject) {
  gResources[std::move(path)] = templateObject;
}

GameObject* Resources::Load(std::string_view path) {
  auto it = gResources.find(path);
  return it == gResources.end() ? nullptr : it->second.Get();
}

void Resources::Reset() { gResources.clear(); }

}  // namespace engine
