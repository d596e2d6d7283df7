/*
 * Runs the session's start-up, measures the visible world and carries a rewarded video from
 * request to result. Both ShowVideoAds and ShowRewarded go through Request, which parks the
 * callbacks or the awaited answer in the session's one pending slot and starts the video;
 * HandleVideoReward later empties that slot and delivers the result. A request that starts a video
 * replaces whatever was pending.
 */
#include "common/Context.h"

#include <utility>

#include "common/ConfirmPopup.h"
#include "common/DataManager.h"
#include "common/Services.h"
#include "common/ads/AdsManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace context_state {
// Looked up at each call, so reads and writes follow whichever session is current.
float& ScreenW() { return Services::Shell().screen.screenW; }
float& ScreenH() { return Services::Shell().screen.screenH; }
bool& IsInit() { return Services::Shell().start.isInit; }
bool& CanContinue() { return Services::Shell().continueRight.canContinue; }
float& TimeStartGame() { return Services::Shell().start.timeStartGame; }
DependencyStatus& Dependency() { return Services::Shell().start.dependencyStatus; }
bool& FirebaseInitialized() { return Services::Shell().start.firebaseInitialized; }
std::function<void()>& VideoSuccess() { return Services::Shell().reward.success; }
std::function<void()>& VideoFailed() { return Services::Shell().reward.failed; }
}  // namespace context_state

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
  // orthographicSize is half the height: with 5 on a 1080 by 1920 screen, screenH is 10 and
  // screenW is 10 * 1080 / 1920 = 5.625.
  screenH = h + h;
  screenW = screenH.get() * static_cast<float>(engine::Screen::width()) /
            static_cast<float>(engine::Screen::height());
}

namespace {
void ShowNotice(const char* title, const char* message, const char* yes) {
  if (ConfirmPopup* popup = ConfirmPopup::Init()) {
    popup->ShowPopup(title, message, {}, {}, yes, "", {}, false, false);
  }
}
}  // namespace

namespace {
// Starts a video for a new pending request, or shows the notice and leaves the pending one as
// it is; false when no video was ready.
bool Request(std::function<void()> success, std::function<void()> failed,
             std::shared_ptr<std::optional<VideoResult>> answer) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads->CheckVideoRewardReady()) {
    ShowNotice("Notice", "Video not available now. Wait a second and Try again!", "");
    return false;
  }
  // Stored before the video starts, so even a result reported from inside the call below finds its
  // request.
  Services::Shell().reward =
      PendingReward{std::move(success), std::move(failed), std::move(answer)};
  ads->ShowRewardGoogleAdFirst(&Context::HandleVideoReward);
  return true;
}
}  // namespace

void Context::ShowVideoAds(const std::string& /*reason*/, std::function<void()> callbackSuccess,
                           std::function<void()> callbackFailed) {
  Request(std::move(callbackSuccess), std::move(callbackFailed), nullptr);
}

RewardedVideo Context::ShowRewarded(const std::string& /*reason*/) {
  // Shared by the pending request and the awaiting object, so either may go first.
  auto answer = std::make_shared<std::optional<VideoResult>>();
  const bool started = Request({}, {}, answer);
  // Filled here because no result will come; the await then finds a value and does not suspend.
  if (!started) *answer = VideoResult::Failed;
  return RewardedVideo(std::move(answer), started);
}

void Context::HandleVideoReward(VideoResult result) {
  // Taken, not copied: the adapters may report one show twice, and it must pay once.
  PendingReward request = std::exchange(Services::Shell().reward, PendingReward{});
  switch (result) {
    case VideoResult::Finished:
      // Runs from the local request, so a callback that starts another video can fill the emptied
      // slot without disturbing this one.
      if (request.success) request.success();
      break;
    case VideoResult::Skipped:
      ShowNotice("Notice", "you have to watch until ending video", "OK");
      if (request.failed) request.failed();
      break;
    case VideoResult::Failed:
      ShowNotice("Error", "Watching ad failed. Try again!", "OK");
      if (request.failed) request.failed();
      break;
  }
  // Comes last, so an awaiting routine sees the result only after the notice is up; requests from
  // ShowVideoAds carry no answer.
  if (request.answer && !request.answer->has_value()) *request.answer = result;
}
