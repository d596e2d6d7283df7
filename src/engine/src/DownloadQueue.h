#pragma once
// The part of the downloads that is the same on every platform: what every download holds, the
// awaitable, the two ways to start one, the queue of those waiting for a place, and handing out
// those that ended. Each platform's downloads (curl on the desktop, fetch in the page) derive
// their transfer from detail::DownloadState and define the three functions below.
//
// At most Downloads::kMaxInFlight transfers run at once; the downloads started beyond them wait
// in the queue, in the order they were started, and take the places that free up at each poll.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Downloads.h"

namespace engine::detail {

// One download, as every platform knows it; the platform's transfer derives from it.
struct DownloadState {
  std::string address;
  DownloadLimits limits;
  bool done = false;
  bool collected = false;  // the result has been handed out
  DownloadResult result;
  std::function<void(DownloadResult)> callback;
};

// Defined by the platform: a download of the platform's own kind, not started yet.
std::shared_ptr<DownloadState> NewDownload();
// Defined by the platform: starts the download made by NewDownload (it then counts as running)
// or ends it at once (refused: `done` set).
void LaunchDownload(const std::shared_ptr<DownloadState>& state);
// Defined by the platform: how many transfers are running.
std::size_t RunningDownloads();

// Gives the places that are free to the downloads waiting longest; one nobody waits for any
// more is dropped unstarted, and one refused at once answers from the next frame.
void StartWaitingDownloads();
// Drops every waiting download unstarted, without answering it.
void ForgetWaitingDownloads();

// Takes the downloads that have ended out of `active`, then runs the callbacks of those that
// finished: a callback may start new downloads, so the list is not walked while they run.
template <class State, class Ended>
void HandOutEnded(std::vector<std::shared_ptr<State>>& active, Ended ended) {
  std::vector<std::shared_ptr<State>> finished;
  for (auto& s : active) {
    if (ended(*s)) finished.push_back(s);
  }
  if (finished.empty()) return;
  active.erase(std::remove_if(active.begin(), active.end(),
                              [&ended](const std::shared_ptr<State>& s) { return ended(*s); }),
               active.end());
  for (auto& s : finished) {
    if (s->done && s->callback) {
      auto callback = std::move(s->callback);
      s->collected = true;
      callback(std::move(s->result));
    }
  }
}

}  // namespace engine::detail
