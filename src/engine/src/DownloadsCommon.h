#pragma once
// The part of the downloads that is the same on every platform: the awaitable, the two ways to
// start one, and handing out those that ended. Included by exactly one file of each build (the
// platform's downloads), after it has defined detail::DownloadState (with `done`, `collected`,
// `result`, `callback`, `address` and `limits`) and, in its unnamed namespace, the list
// `gActive` of the transfers it moves on and `Launch(state)`, which starts the download the
// state names (adding it to `gActive`) or ends it at once (refused: `done` set).
//
// At most Downloads::kMaxInFlight transfers run at once; the downloads started beyond them wait
// here, in the order they were started, and take the places that free up at each poll.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Downloads.h"
#include "engine/Engine.h"

namespace engine {

namespace {
std::deque<std::shared_ptr<detail::DownloadState>> gWaiting;

// A download started now, or queued behind the ones running.
std::shared_ptr<detail::DownloadState> Begin(std::string_view address, DownloadLimits limits) {
  auto s = std::make_shared<detail::DownloadState>();
  s->address = std::string(address);
  s->limits = limits;
  if (gWaiting.empty() && gActive.size() < static_cast<std::size_t>(Downloads::kMaxInFlight)) {
    Launch(s);
  } else {
    gWaiting.push_back(std::move(s));
    return gWaiting.back();
  }
  return s;
}

// Gives the places that are free to the downloads waiting longest; one nobody waits for any
// more is dropped unstarted, and one refused at once answers from the next frame.
void StartWaiting() {
  while (!gWaiting.empty() && gActive.size() < static_cast<std::size_t>(Downloads::kMaxInFlight)) {
    std::shared_ptr<detail::DownloadState> s = std::move(gWaiting.front());
    gWaiting.pop_front();
    if (s.use_count() == 1 && !s->callback) continue;
    Launch(s);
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

void ForgetWaiting() {
  for (auto& s : gWaiting) s->callback = nullptr;
  gWaiting.clear();
}
}  // namespace

int Downloads::InFlight() { return static_cast<int>(gActive.size() + gWaiting.size()); }

int Downloads::Running() { return static_cast<int>(gActive.size()); }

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
  std::shared_ptr<State> s = Begin(address, limits);
  if (s->done) {
    // Refused at once: still answer from the next frame, as every download does.
    Engine::Post([s, done = std::move(done)] {
      if (done) done(std::move(s->result));
    });
    return;
  }
  s->callback = std::move(done);
}

namespace {
// Takes the downloads that have ended out of `active`, then runs the callbacks of those that
// finished: a callback may start new downloads, so the list is not walked while they run.
template <class Ended>
void HandOutEnded(std::vector<std::shared_ptr<detail::DownloadState>>& active, Ended ended) {
  std::vector<std::shared_ptr<detail::DownloadState>> finished;
  for (auto& s : active) {
    if (ended(*s)) finished.push_back(s);
  }
  if (finished.empty()) return;
  active.erase(std::remove_if(
                   active.begin(), active.end(),
                   [&ended](const std::shared_ptr<detail::DownloadState>& s) { return ended(*s); }),
               active.end());
  for (auto& s : finished) {
    if (s->done && s->callback) {
      auto callback = std::move(s->callback);
      s->collected = true;
      callback(std::move(s->result));
    }
  }
}
}  // namespace

}  // namespace engine
