// The downloads' queue, the awaitable and the ways to start one: the same on every platform.
#include "DownloadQueue.h"

#include <deque>
#include <string_view>
#include <utility>

#include "engine/Engine.h"

namespace engine {

namespace {
using detail::DownloadState;

std::deque<std::shared_ptr<DownloadState>> gWaiting;

// A download started now, or queued behind the ones running.
std::shared_ptr<DownloadState> Begin(std::string_view address, DownloadLimits limits) {
  std::shared_ptr<DownloadState> s = detail::NewDownload();
  s->address = std::string(address);
  s->limits = limits;
  if (gWaiting.empty() &&
      detail::RunningDownloads() < static_cast<std::size_t>(Downloads::kMaxInFlight)) {
    detail::LaunchDownload(s);
  } else {
    gWaiting.push_back(std::move(s));
    return gWaiting.back();
  }
  return s;
}

}  // namespace

void detail::StartWaitingDownloads() {
  while (!gWaiting.empty() &&
         detail::RunningDownloads() < static_cast<std::size_t>(Downloads::kMaxInFlight)) {
    std::shared_ptr<DownloadState> s = std::move(gWaiting.front());
    gWaiting.pop_front();
    if (s.use_count() == 1 && !s->callback) continue;
    detail::LaunchDownload(s);
    if (s->done && s->callback) {
      Engine::Post([s] {
        if (!s->callback) return;
        auto callback = std::move(s->callback);
        s->collected = true;
        callback(std::move(s->result));
      });
    }
  }
}

void detail::ForgetWaitingDownloads() {
  for (auto& s : gWaiting) s->callback = nullptr;
  gWaiting.clear();
}

int Downloads::InFlight() { return static_cast<int>(detail::RunningDownloads() + gWaiting.size()); }

int Downloads::Running() { return static_cast<int>(detail::RunningDownloads()); }

bool Download::done() const { return _state != nullptr && _state->done; }

bool Download::await_ready() const noexcept { return done(); }

void Download::await_suspend(Routine::Handle h) {
  // The predicate keeps the transfer alive while the routine waits; a routine that is stopped
  // lets go of it and the transfer is cancelled at the next poll.
  WaitUntil wait([state = _state] { return state->done; });
  wait.await_suspend(h);
}

DownloadResult Download::await_resume() {
  if (!_state) return {};
  _state->collected = true;
  return std::move(_state->result);
}

Download Downloads::Start(std::string_view address, DownloadLimits limits) {
  return Download(Begin(address, limits));
}

void Downloads::Start(std::string_view address, DownloadLimits limits,
                      std::function<void(DownloadResult)> done) {
  std::shared_ptr<DownloadState> s = Begin(address, limits);
  if (s->done) {
    // Refused at once: still answer from the next frame, as every download does.
    Engine::Post([s, done = std::move(done)] {
      if (done) done(std::move(s->result));
    });
    return;
  }
  s->callback = std::move(done);
}

}  // namespace engine
