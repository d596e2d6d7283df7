#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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
constexpr std::int64_t kNoUpdateAsked = std::numeric_limits<std::int64_t>::max();
std::int64_t gUpdateBy = kNoUpdateAsked;            // real microseconds; asked in the last frame
constexpr std::int64_t kDownloadPollMicros = 5000;  // how often a download in flight moves on
std::vector<std::function<void()>> gPosted;
std::vector<std::function<void()>> gRunning;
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
  gUpdateBy = kNoUpdateAsked;
  Downloads::Poll();  // finished downloads resume their routines in this frame
  OpenAddress::Poll();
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

std::int64_t Engine::NextUpdateMicros() {
  if (!gPosted.empty() || Input::pointerHeld() || Input::HasPendingEvents() ||
      World::HasStartPending() || SceneManager::WorkPending()) {
    return 0;
  }
  std::int64_t next = Scheduler::NextWakeMicros();  // the largest value when none waits
  if (Downloads::InFlight() > 0) next = std::min(next, kDownloadPollMicros);
  if (gUpdateBy != kNoUpdateAsked) {
    next = std::min(next, std::max<std::int64_t>(0, gUpdateBy - Time::RealMicros()));
  }
  return next < 0 ? 0 : next;
}

std::int64_t Engine::IdleMicros(std::int64_t longest) {
  return std::clamp<std::int64_t>(NextUpdateMicros(), 0, longest);
}

void Engine::UpdateWithin(float seconds) {
  if (!(seconds < 1e6f)) return;  // no sooner than a long while (or not a number): nothing asked
  const auto micros = static_cast<std::int64_t>(std::llround(std::max(0.0f, seconds) * 1e6f));
  gUpdateBy = std::min(gUpdateBy, Time::RealMicros() + micros);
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
  gUpdateBy = kNoUpdateAsked;
}

}  // namespace engine
