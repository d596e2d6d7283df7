/*
 * Keeps scenes as named lists of build steps and swaps the active one. LoadScene switches at once
 * outside a frame and otherwise leaves a request that ProcessPending carries out. LoadSceneAsync
 * queues an operation to which ProcessPending gives one step per call, its trees parked under an
 * inert holder, until it may replace the scene. The old scene is destroyed before the new one
 * comes to life.
 */
#include "engine/SceneManager.h"

#include <algorithm>
#include <map>

#include "World.h"
#include "engine/Engine.h"
#include "engine/Expect.h"
#include "engine/Log.h"

namespace engine {

namespace {
using Steps = std::vector<std::function<void()>>;
std::map<std::string, Steps, std::less<>> gScenes;
std::string gActive;
std::string gPending;
bool gHasPending = false;
std::vector<std::shared_ptr<AsyncOperation>> gLoads;

void LogUnknown(std::string_view name) {
  Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered.");
}

void Switch(const std::string& name) {
  auto it = gScenes.find(name);
  if (it == gScenes.end()) return;
  World::DestroySpace(GameObject::Space::Scene);
  gActive = name;
  // Holds the objects of all steps inert, so that none wakes before the last step has run.
  BuildScope scope;
  for (const auto& step : it->second) step();
}
}  // namespace

void SceneManager::RegisterScene(std::string name, std::function<void()> builder) {
  Steps steps;
  steps.push_back(std::move(builder));
  RegisterSceneSteps(std::move(name), std::move(steps));
}

void SceneManager::RegisterSceneSteps(std::string name, std::vector<std::function<void()>> steps) {
  Steps kept;
  kept.reserve(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!ENGINE_EXPECT(static_cast<bool>(steps[i]), "Scene '" + name + "' has no builder in step " +
                                                        std::to_string(i + 1) + "; it is skipped."))
      continue;
    kept.push_back(std::move(steps[i]));
  }
  gScenes[std::move(name)] = std::move(kept);
}

bool SceneManager::HasScene(std::string_view name) { return gScenes.find(name) != gScenes.end(); }

void SceneManager::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogUnknown(name);
    return;
  }
  if (Engine::InFrame()) {
    // A later request before the next ProcessPending replaces this one: only the last is carried
    // out.
    gPending = std::string(name);
    gHasPending = true;
  } else {
    Switch(std::string(name));
  }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  auto it = gScenes.find(name);
  if (it == gScenes.end()) {
    LogUnknown(name);
    return op;  // never progresses
  }
  op->_scene = it->first;
  // A copy, so registering the name again does not disturb a load under way.
  op->_steps = it->second;
  op->_held = GameObject::CreateTemplate("Scene '" + it->first + "' (loading)");
  gLoads.push_back(op);
  return op;
}

const std::string& SceneManager::ActiveSceneName() { return gActive; }

void SceneManager::ProcessPending() {
  if (gHasPending) {
    // Cleared before the switch, so a request queued by a build step is kept for the next call.
    gHasPending = false;
    Switch(gPending);
  }
  // One piece of work per load and frame: a build step, or the activation. Index loop over a
  // copy of each handle: a step may start another load.
  std::size_t i = 0;
  while (i < gLoads.size()) {
    std::shared_ptr<AsyncOperation> op = gLoads[i];
    GameObject* held = op->_held.Get();
    if (held == nullptr) {
      // Its holder went with an engine reset: the load is void.
      gLoads.erase(gLoads.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Moved on before the step runs; the activation below therefore erases at i - 1.
    ++i;
    const std::size_t total = op->_steps.size();
    if (op->_stepsDone < total) {
      {
        BuildScope scope;
        op->_steps[op->_stepsDone]();
        // Out of the building space before the scope ends, so that nothing wakes yet.
        World::HoldBuilt(held);
      }
      ++op->_stepsDone;
      // Three steps report 0.3, 0.6 and 0.9; the last 0.1 is left for the activation, which comes
      // in a later call at the earliest.
      op->_progress = op->_stepsDone == total
                          ? 0.9f
                          : 0.9f * static_cast<float>(op->_stepsDone) / static_cast<float>(total);
      continue;
    }
    op->_progress = 0.9f;
    if (!op->allowSceneActivation) continue;
    gLoads.erase(gLoads.begin() + static_cast<std::ptrdiff_t>(i - 1));
    World::DestroySpace(GameObject::Space::Scene);
    gActive = op->_scene;
    {
      BuildScope scope;
      // The trees leave the holder first, or they would be freed with it; they wake together when
      // the scope ends.
      World::ReleaseHeld(held);
      World::DestroyNow(held);
    }
    op->_steps.clear();
    op->_progress = 1.0f;
    op->_isDone = true;
    break;  // one activation per frame
  }
}

bool SceneManager::WorkPending() {
  if (gHasPending) return true;
  return std::any_of(gLoads.begin(), gLoads.end(), [](const std::shared_ptr<AsyncOperation>& op) {
    // A fully built load that may not activate yet is no work, nor is one whose holder is gone.
    return op->_held.Get() != nullptr &&
           (op->_stepsDone < op->_steps.size() || op->allowSceneActivation);
  });
}

void SceneManager::Reset() {
  gScenes.clear();
  gActive.clear();
  gPending.clear();
  gHasPending = false;
  gLoads.clear();
}

}  // namespace engine
