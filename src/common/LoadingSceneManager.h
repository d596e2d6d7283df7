#pragma once

#include <memory>
#include <string>

#include "common/ShellField.h"
#include "engine/Behaviour.h"
#include "engine/ImageWidget.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace loading_state {
std::string& SceneToLoad();
}  // namespace loading_state

// The loading scene's load and bar: the game scene is built in the background while the bar
// follows its progress; the switch is allowed once the load has reached its end mark, a short
// real-time delay has passed and the bar shows at least 95 percent.
class LoadingSceneManager : public engine::Behaviour {
 public:
  // The scene the loading scene loads, for the whole session.
  static constexpr ShellField<&loading_state::SceneToLoad> sceneToLoad{};

  engine::Ref<engine::ImageWidget> progressBar;  // set by the scene
  float speedLoad = 2.0f;                        // how fast the bar follows the load
  float DelayAfterLoad = 1.0f;  // real seconds from the load's end mark to the allowed switch
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  float progress = 0.0f;  // where the bar is heading
  bool isLoadDone = false;

  void Start() override;
  void Update() override;
  engine::Routine IELoadScene();

  // The bar's fill now (0 without a bar).
  float Fill() const;
};
