// A rewarded video awaited by a routine: the owner of the routine owns the wait.

#include <gtest/gtest.h>

#include <string>

#include "AdsFixture.h"
#include "common/Context.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace {

// Asks for a video and keeps what it was told.
class Watcher : public engine::Behaviour {
 public:
  int answers = 0;
  VideoResult last = VideoResult::Failed;
  int* delivered = nullptr;  // counted outside, for an owner that may be gone

  void Ask() { StartRoutine(IEWatch()); }

 private:
  engine::Routine IEWatch() {
    last = co_await Context::ShowRewarded("continue");
    ++answers;
    if (delivered != nullptr) ++*delivered;
  }
};

class RewardedVideoTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    StartAds();
    InitA();
    InitB();
    watcher = engine::GameObject::Create("Watcher")->AddComponent<Watcher>();
  }
  Watcher* watcher = nullptr;
};

TEST_F(RewardedVideoTest, TheRoutineGoesOnWithTheVideosResultAndThePopupItCallsFor) {
  struct Case {
    const char* what;
    std::vector<EventA> events;
    VideoResult result;
    const char* popup;
  };
  const Case cases[] = {
      {"watched", {EventA::Opened, EventA::Reward, EventA::Closed}, VideoResult::Finished, ""},
      {"closed early",
       {EventA::Opened, EventA::Closed},
       VideoResult::Skipped,
       "Notice: you have to watch until ending video"},
      {"failed to show",
       {EventA::Failed},
       VideoResult::Failed,
       "Error: Watching ad failed. Try again!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watcher->answers = 0;
    LoadA(Format::Rewarded);
    watcher->Ask();
    Step();
    EXPECT_EQ(watcher->answers, 0) << "waiting for the video";
    for (EventA e : c.events) FireA(Format::Rewarded, e);
    Step(2);
    EXPECT_EQ(watcher->answers, 1);
    EXPECT_EQ(watcher->last, c.result);
    EXPECT_EQ(Popup(), c.popup);
    BasePopup::CloseCurrentPopup();
    Step();
  }
}

TEST_F(RewardedVideoTest, NothingReadyShowsTheNoticeAndTheRoutineGoesOnWithoutAReward) {
  watcher->Ask();
  Step();
  EXPECT_EQ(Popup(), "Notice: Video not available now. Wait a second and Try again!");
  EXPECT_EQ(watcher->answers, 1);
  EXPECT_EQ(watcher->last, VideoResult::Failed);
}

// The owner went while the video played: its answer is never delivered, and the result still
// ends the show as it always does.
TEST_F(RewardedVideoTest, AnOwnerThatGoesFirstIsNeverAnswered) {
  int delivered = 0;
  watcher->delivered = &delivered;
  LoadA(Format::Rewarded);
  watcher->Ask();
  engine::Destroy(watcher->gameObject());
  Step();
  for (EventA e : {EventA::Opened, EventA::Reward, EventA::Closed}) FireA(Format::Rewarded, e);
  Step(2);
  EXPECT_EQ(delivered, 0);
  EXPECT_FALSE(policy()->PauseByAds);
  EXPECT_EQ(a()->PendingLoads(Format::Rewarded), 1) << "the next rewarded ad is asked for";
}

}  // namespace
