#pragma once

#include <functional>
#include <string>

#include "common/ShellField.h"
#include "common/ShellSession.h"
#include "common/ads/VideoResult.h"
#include "engine/Completion.h"
#include "engine/Routine.h"

namespace context_state {
float& ScreenW();
float& ScreenH();
bool& IsInit();
bool& CanContinue();
float& TimeStartGame();
DependencyStatus& Dependency();
bool& FirebaseInitialized();
std::function<void()>& VideoSuccess();
std::function<void()>& VideoFailed();
}  // namespace context_state

// The facade of the state that is not stored: the visible world size, the start-up flag, the
// once-per-game continue right and the pending rewarded-video callbacks. The state itself
// lives in the current ShellSession, each concern in its own part (screen metrics, continue
// right, pending reward, start-up); these names read and write it there. Main thread only.
// A rewarded video awaited by a routine:
//
//   const VideoResult result = co_await Context::ShowRewarded("continue");
//
// The routine's behaviour owns the wait: if it goes away first, the answer is never delivered.
// The routine goes on in the first routine step after the result arrived, never inside the
// adapter that reports it.
class RewardedVideo {
 public:
  RewardedVideo(std::shared_ptr<std::optional<VideoResult>> answer, bool started)
      : _answer(std::move(answer)), _started(started) {}
  // A video was ready and has been started. When none was, the notice is up and awaiting
  // gives Failed at once; a caller that must tell the two apart (the continue offer stays up)
  // asks here first.
  bool Started() const { return _started; }
  bool await_ready() const noexcept { return _answer->has_value(); }
  void await_suspend(engine::Routine::Handle h) const {
    engine::detail::SuspendUntil(h, [answer = _answer] { return answer->has_value(); });
  }
  VideoResult await_resume() const { return **_answer; }

 private:
  std::shared_ptr<std::optional<VideoResult>> _answer;
  bool _started = false;
};

class Context {
 public:
  // Width and height of the visible world, in world units.
  static constexpr ShellField<&context_state::ScreenW> screenW{};
  static constexpr ShellField<&context_state::ScreenH> screenH{};
  // The start-up has run in this session.
  static constexpr ShellField<&context_state::IsInit> isInit{};
  // The current game may still be continued once by a video.
  static constexpr ShellField<&context_state::CanContinue> canContinue{};
  // Reference time of the promotion loader.
  static constexpr ShellField<&context_state::TimeStartGame> timeStartGame{};
  static constexpr ShellField<&context_state::Dependency> dependencyStatus{};
  // The remote services are ready.
  static constexpr ShellField<&context_state::FirebaseInitialized> firebaseInitialized{};
  // The pending video was watched to the end; it was not.
  static constexpr ShellField<&context_state::VideoSuccess> CallbackVideoSuccess{};
  static constexpr ShellField<&context_state::VideoFailed> CallbackVideoFailed{};

  // The process start-up: counts the launch, reads the stored continue right and measures the
  // visible world. Runs once per process; later calls do nothing.
  static void Init();
  // Starts the remote services: their dependency check, then (when they are available)
  // InitializeFirebase. Returns at once; step 5 of Init.
  static void InitFirebase();
  // Marks the remote services ready and starts the configuration fetch.
  static void InitializeFirebase();
  // Recomputes screenW and screenH from the main camera and the screen's pixel size.
  static void getScreenSize();

  // The one entry for watching a rewarded video: network A first, else network B. Later runs
  // exactly one of the callbacks (either may be empty); with no video ready it shows a notice
  // and runs neither, keeping the callbacks stored before. `reason` names the purpose
  // ("continue", "use_item_1"); nothing reads it. A callback into a scene object should hold
  // it weakly (WeakCallback), since the result may come after the scene changed.
  static void ShowVideoAds(const std::string& reason, std::function<void()> callbackSuccess,
                           std::function<void()> callbackFailed);
  // The same entry for a routine to await: the video's result, or Failed at once when no video
  // is ready (after the same notice).
  static RewardedVideo ShowRewarded(const std::string& reason);
  // The result of the video ShowVideoAds started: the popup the result calls for, then the
  // success or the failure callback, then the answer to a routine awaiting it. The pending
  // request is taken before anything runs, so a second report of the same show runs nothing.
  static void HandleVideoReward(VideoResult result);
};
