#include "common/Context.h"

#include "common/DataManager.h"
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
  // The ads and the remote services start here once they exist.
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
