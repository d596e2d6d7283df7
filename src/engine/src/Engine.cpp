#include "engine/Engine.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "World.h"
#include "engine/Downloads.h"
#include "engine/Input.h"
#include "engine/OpenAddress.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

namespace {
Backend* gBackend = nullptr;
bool gInFrame = false;
std::vector<std::function<void()>> gPosted;
std::vector<std::function<void()>> gRunning;
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

template <class F>
void ForEachLiveNow(F&& fn) {
  auto& all = World::Behaviours();
  const std::size_t count = all.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = all[i];
    if (b != nullptr && b->isActiveAndEnabled()) fn(b);
  }
}
}  // namespace

void Engine::SetBackend(Backend* backend) { gBackend = backend; }
Backend* Engine::backend() { return gBackend; }
bool Engine::InFrame() { return gInFrame; }

void Engine::Post(std::function<void()> task) { gPosted.push_back(std::move(task)); }

void Engine::RunFrame(std::int64_t realDeltaMicros) {
  gInFrame = true;
  Time::Advance(realDeltaMicros);
  Downloads::Poll();  // finished downloads resume their routines in this frame
  if (!gPosted.empty()) {
    gRunning.swap(gPosted);
    for (auto& task : gRunning) {
      if (task) task();
    }
    gRunning.clear();
  }
  Input::DeliverEvents();
  World::StartBehaviours();
  World::UpdateBehaviours();
  Scheduler::RunPhase(1);
  if (gBackend != nullptr) gBackend->Render();
  Scheduler::RunPhase(2);
  World::FlushDestroyQueue();
  World::Compact();
  gInFrame = false;
  SceneManager::ProcessPending();
}

std::int64_t Engine::IdleMicros(std::int64_t longest) {
  if (!gPosted.empty() || Input::pointerHeld()) return 0;
  return std::clamp<std::int64_t>(Scheduler::NextWakeMicros(), 0, longest);
}

void Engine::SendApplicationPause(bool paused) {
  ForEachLiveNow([paused](Behaviour* b) { b->OnApplicationPause(paused); });
  // A phone may end a paused app without telling it: what is pending reaches storage now.
  if (paused) Preferences::Flush();
}

void Engine::SendApplicationQuit() {
  ForEachLiveNow([](Behaviour* b) { b->OnApplicationQuit(); });
  Preferences::Flush();  // the platform writes pending preferences when the app ends
}

void Engine::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

void Engine::Reset() {
  World::Reset();
  SceneManager::Reset();
  Resources::Reset();
  Input::Reset();
  Time::Reset();
  Downloads::CancelAll();
  OpenAddress::Reset();
  gPosted.clear();
  gInFrame = false;
  for (auto& hook : ResetHooks()) hook();
}

}  // namespace engine
