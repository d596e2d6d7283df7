#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsyncOperation.h"

namespace engine {

// The loaded scene, and the changes to another: at once, at the end of a frame, or in the
// background.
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

}  // namespace engine
