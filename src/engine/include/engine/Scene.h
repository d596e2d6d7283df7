#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

// A background scene load. The scene's build steps run one per frame, their objects kept
// inert and out of the scene; progress is 0.9 times the share of steps done, so it reaches 0.9
// exactly when every step has run. It then waits there until allowSceneActivation is set;
// the next frame end replaces the current scene with the built one, brings its objects to
// life, and progress becomes 1 with isDone. A load of a scene that no builder knows stays at
// 0 and never finishes.
class AsyncOperation {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _isDone; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string _scene;
  std::vector<std::function<void()>> _steps;
  std::size_t _stepsDone = 0;
  Ref<GameObject> _held;  // an inert holder of the trees built so far
  float _progress = 0.0f;
  bool _isDone = false;
};

class SceneManager {
 public:
  // A scene is a builder that creates its objects in the fresh scene: one function, or a
  // sequence of steps that a background load spreads over frames. Objects made by the steps
  // stay inert until the last one has run (a step may set up what an earlier one made); then
  // they all come to life together, every Awake first, then every OnEnable.
  static void RegisterScene(std::string name, std::function<void()> builder);
  static void RegisterSceneSteps(std::string name, std::vector<std::function<void()>> steps);
  static bool HasScene(std::string_view name);
  // Replaces the active scene, running every step at once: at once when no frame is running,
  // else at the end of the frame. Objects marked to survive stay; everything else in the old
  // scene is destroyed. An unknown name is logged and changes nothing.
  static void LoadScene(std::string_view name);
  // Starts a background load (see AsyncOperation). An unknown name is logged and changes
  // nothing; the operation returned never progresses.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static const std::string& ActiveSceneName();

  // Called by the engine at the end of each frame.
  static void ProcessPending();
  // Whether the next ProcessPending has work: a scene change, or a background load with a
  // build step left or its activation allowed.
  static bool WorkPending();
  static void Reset();
};

// The live behaviours of a type in the loaded scenes (objects active in the scene), in
// creation order.
Behaviour* FindObjectOfTypeImpl(bool (*matches)(Behaviour*));
template <class T>
T* FindObjectOfType() {
  return static_cast<T*>(
      FindObjectOfTypeImpl([](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; }));
}
void FindObjectsOfTypeImpl(bool (*matches)(Behaviour*), std::vector<Behaviour*>& out);
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<Behaviour*> found;
  FindObjectsOfTypeImpl([](Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; }, found);
  std::vector<T*> typed;
  typed.reserve(found.size());
  for (Behaviour* b : found) typed.push_back(static_cast<T*>(b));
  return typed;
}

// Calls fn for every live behaviour of type T, in creation order, without allocating.
// The renderer walks its displays this way.
void ForEachLiveBehaviour(const std::function<void(Behaviour*)>& fn);
template <class T, class F>
void ForEachLive(F&& fn) {
  ForEachLiveBehaviour([&fn](Behaviour* b) {
    if (auto* t = dynamic_cast<T*>(b)) fn(t);
  });
}

// Templates loaded by resource path ("Popup/ConfirmPopup").
class Resources {
 public:
  static void Register(std::string path, GameObject* templateObject);
  static GameObject* Load(std::string_view path);
  static void Reset();
};

}  // namespace engine
