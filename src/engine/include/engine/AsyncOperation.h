#pragma once

#include <cstddef>
#include <functional>
#include <string>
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

}  // namespace engine
