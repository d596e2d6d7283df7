#include "common/Context.h"

#include <utility>

#include "common/ConfirmPopup.h"
#include "common/DataManager.h"
#include "common/ads/AdsManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

float Context::screenW = 0.0f;
float Context::screenH = 0.0f;
bool Context::isInit = false;
bool Context::canContinue = true;
float Context::timeStartGame = 0.0f;
DependencyStatus Context::dependencyStatus = DependencyStatus::NotChecked;
bool Context::firebaseInitialized = false;
std::function<void()> Context::CallbackVideoSuccess;
std::function<void()> Context::CallbackVideoFailed;

namespace {
[[maybe_unused]] const bool gResetHookAdded =
    (engine::Engine::AddResetHook(&Context::ResetForTests), true);
}  // namespace

void Context::Init() {
  if (isInit) return;
  isInit = true;
  DataManager::SetNumberPlay(DataManager::NumberPlay() + 1);
  AdsManager::Instance()->LoadAd();
  InitFirebase();
  canContinue = DataManager::CanContinue();
  getScreenSize();
}

void Context::getScreenSize() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    // Keep the last size rather than fail: a scene without a camera shows nothing anyway.
    engine::Log::Error("No main camera: the visible world size stays as it was.");
    return;
  }
  const float h = camera->orthographicSize;
  screenH = h + h;
  screenW = screenH * static_cast<float>(engine::Screen::width()) /
            static_cast<float>(engine::Screen::height());
}

namespace {
void ShowNotice(const char* title, const char* message, const char* yes) {
  if (ConfirmPopup* popup = ConfirmPopup::Init()) {
    popup->ShowPopup(title, message, {}, {}, yes, "", {}, false, false);
  }
}
}  // namespace

void Context::ShowVideoAds(const std::string& /*reason*/, std::function<void()> callbackSuccess,
                           std::function<void()> callbackFailed) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads->CheckVideoRewardReady()) {
    ShowNotice("Notice", "Video not available now. Wait a second and Try again!", "");
    return;
  }
  CallbackVideoSuccess = std::move(callbackSuccess);
  CallbackVideoFailed = std::move(callbackFailed);
  ads->ShowRewardGoogleAdFirst(&Context::HandleVideoReward);
}

void Context::HandleVideoReward(VideoResult result) {
  // Taken, not copied: the adapters may report one show twice, and it must pay once.
  std::function<void()> success = std::exchange(CallbackVideoSuccess, nullptr);
  std::function<void()> failed = std::exchange(CallbackVideoFailed, nullptr);
  switch (result) {
    case VideoResult::Finished:
      if (success) success();
      break;
    case VideoResult::Skipped:
      ShowNotice("Notice", "you have to watch until ending video", "OK");
      if (failed) failed();
      break;
    case VideoResult::Failed:
      ShowNotice("Error", "Watching ad failed. Try again!", "OK");
      if (failed) failed();
      break;
  }
}

void Context::ResetForTests() {
  screenW = 0.0f;
  screenH = 0.0f;
  isInit = false;
  canContinue = true;
  timeStartGame = 0.0f;
  dependencyStatus = DependencyStatus::NotChecked;
  firebaseInitialized = false;
  CallbackVideoSuccess = nullptr;
  CallbackVideoFailed = nullptr;
}
