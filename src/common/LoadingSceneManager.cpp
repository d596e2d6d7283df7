#include "common/LoadingSceneManager.h"

#include <algorithm>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "common/ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/Time.h"

std::string& loading_state::SceneToLoad() { return Services::Shell().sceneToLoad; }

namespace {
// The load's progress while its activation is held never passes this mark.
constexpr float kLoadEndMark = 0.9f;
// The bar must show this much before the game scene may take over.
constexpr float kFillToSwitch = 0.95f;
}  // namespace

void LoadingSceneManager::Start() {
  progress = 0.0f;
  if (engine::ImageWidget* bar = progressBar.Get()) bar->fillAmount = 0.0f;
  isLoadDone = false;
  StartRoutine(IELoadScene());
}

engine::Routine LoadingSceneManager::IELoadScene() {
  asyncOperation = engine::SceneManager::LoadSceneAsync(sceneToLoad.get());
  asyncOperation->allowSceneActivation = false;
  while (asyncOperation->progress() < kLoadEndMark) {
    progress = asyncOperation->progress();
    co_await engine::NextFrame();
  }
  progress = 1.0f;
  co_await engine::WaitForSecondsRealtime(DelayAfterLoad);
  isLoadDone = true;
}

void LoadingSceneManager::Update() {
  engine::ImageWidget* bar = progressBar.Get();
  if (bar == nullptr) return;
  // An exponential approach: a long frame lands on the target, never beyond it.
  const float t = std::clamp(engine::Time::unscaledDeltaTime() * speedLoad, 0.0f, 1.0f);
  const float fill = bar->fillAmount;
  bar->fillAmount = fill + (progress - fill) * t;
  // The bar moves on in the next frame until it shows the progress.
  if (bar->fillAmount != progress) engine::Engine::UpdateWithin(0.0f);
  if (isLoadDone && bar->fillAmount >= kFillToSwitch && asyncOperation) {
    asyncOperation->allowSceneActivation = true;
    // The interstitial pacing counts from the moment the game scene opens.
    AdsManager::Instance()->lastTimeAds = engine::Time::time();
  }
}

float LoadingSceneManager::Fill() const {
  const engine::ImageWidget* bar = progressBar.Get();
  return bar != nullptr ? static_cast<float>(bar->fillAmount) : 0.0f;
}
