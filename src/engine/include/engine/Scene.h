#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

// A background scene load. Progress climbs to 0.9 while the scene "loads", then waits there
// until allowSceneActivation is set; the scene replaces the current one at the end of that
// frame, and progress becomes 1 with isDone.
class AsyncOperation {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _isDone; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string _scene;
  float _progress = 0.0f;
  int _framesLoaded = 0;
  bool _isDone = false;
};

class SceneManager {
 public:
  // A scene is a builder that creates its objects in the fresh scene.
  static void RegisterScene(std::string name, std::function<void()> builder);
  static bool HasScene(std::string_view name);
  // Replaces the active scene: at once when no frame is running, else at the end of the
  // frame. Objects marked to survive stay; everything else in the old scene is destroyed.
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static const std::string& ActiveSceneName();
  // How many frames a background load takes to reach 0.9 (default 10).
  static void SetBackgroundLoadFrames(int frames);

  // Called by the engine at the end of each frame.
  static void ProcessPending();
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
