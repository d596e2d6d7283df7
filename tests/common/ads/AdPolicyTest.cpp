/*
 * Exercises the policy's choice, pacing and reporting of interstitial and rewarded ads on two
 * scripted networks. A test starts the ads, completes the networks' start-up with InitA and InitB,
 * finishes pending loads with LoadA and LoadB, asks for a show and then fires the network's
 * events. Network A comes first and B takes over when A has nothing it can show. The tests watch
 * the state that the shows share: the pacing clock lastTimeAds, the PauseByAds flag, the banner
 * and the stored callbacks. Results can wait for the end of a frame, so some checks need extra
 * steps.
 */
#include <cmath>

#include "common/DataManager.h"
#include "common/ads/AdsFixture.h"
#include "common/ads/WeakCallback.h"

namespace {
using AdPolicyTest = AdsFixture;
}  // namespace

TEST_F(AdPolicyTest, StartUpStartsBothNetworksOnceAndSaysThereIsNoMediation) {
  engine::Log::Capture log;
  StartAds();
  // The ads have been started already; this further call must start nothing, which the counts of
  // one below confirm.
  Context::Init();
  EXPECT_TRUE(a()->InitPending());
  EXPECT_EQ(a()->TestDeviceIds(), (std::vector<std::string>{"SIMULATOR", ""}));
  EXPECT_TRUE(b()->InitPending());
  EXPECT_EQ(b()->GameId(), GameAdConfig::ID_ZELVO);
  EXPECT_FALSE(b()->TestMode());
  EXPECT_EQ(log.Count("Init Ads"), 1);
  EXPECT_EQ(log.Count("Ads: no mediation adapter for a third network."), 1);
  // The pacing clock begins at start-up, so the first interstitial has to wait out the delay as
  // well.
  EXPECT_EQ(policy()->lastTimeAds, engine::Time::time());

  InitA();
  EXPECT_EQ(a()->PendingLoads(Format::Interstitial), 1);
  EXPECT_EQ(a()->PendingLoads(Format::Rewarded), 1);
  EXPECT_EQ(a()->PendingLoads(Format::AppOpen), 2) << "an app-open request makes two loads";
  EXPECT_EQ(a()->PendingLoads(Format::Banner), 0) << "the first ShowBanner asks for the banner";
  EXPECT_EQ(a()->LastAdUnit(Format::Rewarded), GameAdConfig::VIDEO_ADMOB);
  InitB();
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::INTER_ZELVO), 1);
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::VIDEO_ZELVO), 1);
}

// The pacing test at and around the delay: the code's own elapsed time is made equal to the
// stored delay, so "exactly" is exact in floating point.
TEST_F(AdPolicyTest, InterstitialPacingRefusesUpToAndIncludingTheDelay) {
  StartAds();
  InitA();
  LoadA(Format::Interstitial);
  RunSeconds(3.0f);
  struct Case {
    const char* what;
    // Zero stores the elapsed time itself. Any other value stores the next float below it, one
    // step, whatever its size.
    float delayOffsetUlps;  // the stored delay, in steps below the elapsed time
    bool shown;
  };
  // The refused case comes first because it leaves the loaded interstitial unused for the second
  // one.
  const Case cases[] = {{"elapsed equals the delay", 0, false},
                        {"elapsed just above the delay", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    policy()->lastTimeAds = engine::Time::time() - 1.25f;
    // Subtracting again gives the value the policy will see; after rounding it need not be exactly
    // 1.25.
    const float elapsed = engine::Time::time() - policy()->lastTimeAds;
    // nextafter gives the largest float below the elapsed time, so the delay is passed by the
    // smallest possible amount.
    const float delay = c.delayOffsetUlps == 0 ? elapsed : std::nextafter(elapsed, 0.0f);
    DataManager::SetDelayFullBanner(delay);
    engine::Log::Capture log;
    int ran = 0;
    policy()->ShowInterstitial([&ran] { ++ran; });
    EXPECT_EQ(log.Count("Not enough time"), c.shown ? 0 : 1);
    EXPECT_EQ(OnScreenA(), c.shown ? "interstitial" : "");
    EXPECT_EQ(policy()->PauseByAds, c.shown);
  }
}

TEST_F(AdPolicyTest, RightAfterStartTheDefaultDelayRefusesEachTime) {
  StartAds();
  InitA();
  LoadA(Format::Interstitial);
  // One second short of the default 60. The second request gets the same answer as the first, with
  // its own log line.
  RunSeconds(59.0f);
  engine::Log::Capture log;
  policy()->ShowInterstitial({});
  policy()->ShowInterstitial({});
  EXPECT_EQ(log.Count("Not enough time"), 2);
  EXPECT_EQ(OnScreenA(), "");
}

TEST_F(AdPolicyTest, NothingReadyShowsNothingAndKeepsTheClock) {
  StartAds();
  InitA();
  InitB();
  DataManager::SetDelayFullBanner(0.0f);
  // Even a delay of zero refuses when no time has passed, since equal counts as too early. Without
  // this second, the pacing and not the empty networks would stop the show.
  RunSeconds(1.0f);
  const float before = policy()->lastTimeAds;
  int ran = 0;
  policy()->ShowInterstitial([&ran] { ++ran; });
  RunSeconds(1.0f);
  EXPECT_EQ(ran, 0);
  // If the clock moved without an ad being shown, the next interstitial would be held back for
  // nothing.
  EXPECT_EQ(policy()->lastTimeAds, before);
  EXPECT_EQ(OnScreenA(), "");
  EXPECT_EQ(b()->OnScreen(), nullptr);
}

TEST_F(AdPolicyTest, NetworkANotShowableAndBReadyShowsBWithTheBannerHidden) {
  StartAds();
  InitA();
  InitB();
  policy()->ShowBanner();
  LoadA(Format::Banner);
  EXPECT_EQ(a()->BannerState(), "shown");
  LoadA(Format::Interstitial);
  // The ad is loaded but cannot be shown, which is not the same as having none; the policy has to
  // pass on to network B in this case too.
  ASSERT_TRUE(a()->MarkCannotShow(Format::Interstitial));
  LoadB(GameAdConfig::INTER_ZELVO);
  DataManager::SetDelayFullBanner(0.0f);
  // Lifts the elapsed time above the zero delay.
  RunSeconds(0.5f);

  int ran = 0;
  policy()->ShowInterstitial([&ran] { ++ran; });
  EXPECT_EQ(policy()->currentInterNet, "zelvo");
  EXPECT_EQ(a()->BannerState(), "hidden");
  EXPECT_EQ(OnScreenA(), "");
  ASSERT_NE(b()->OnScreen(), nullptr);
  EXPECT_EQ(*b()->OnScreen(), GameAdConfig::INTER_ZELVO);
  EXPECT_TRUE(policy()->PauseByAds);

  FireB(GameAdConfig::INTER_ZELVO, EventB::Completed);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(a()->BannerState(), "shown") << "the banner comes back after the interstitial";
  EXPECT_FALSE(policy()->PauseByAds) << "cleared at the end of the frame of the report";
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::INTER_ZELVO), 1) << "a completed show reloads";
}

TEST_F(AdPolicyTest, InterstitialThatCannotShowNowStoresTheCallbackAndNeverRunsIt) {
  StartAds();
  InitA();
  LoadA(Format::Interstitial);
  ASSERT_TRUE(a()->MarkCannotShow(Format::Interstitial));
  int ran = 0;
  // Called on the adapter itself, past the policy, which would look to the other network. The
  // callback is stored but not run, and PauseByAds must stay false, as no ad is there to end the
  // pause.
  admobs()->ShowInterstitialAd([&ran] { ++ran; });
  RunSeconds(1.0f);
  EXPECT_TRUE(static_cast<bool>(admobs()->callbackInterAdClosed));
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(OnScreenA(), "");
  EXPECT_FALSE(policy()->PauseByAds);
}

// ---------------------------------------------------------------------------------------
// The rewarded entry

class RewardedEntryTest : public AdsFixture {
 protected:
  // After this both networks have started but no rewarded ad is loaded, so each test decides which
  // network can serve by what it loads.
  void SetUp() override {
    AdsFixture::SetUp();
    StartAds();
    InitA();
    InitB();
  }
  void Watch() {
    Context::ShowVideoAds(
        "continue", [this] { ++successes; }, [this] { ++failures; });
  }
  int successes = 0;
  int failures = 0;
};

TEST_F(RewardedEntryTest, NothingReadyShowsTheNoticeAndKeepsEarlierCallbacks) {
  // Stands for a callback left by an earlier request. The request below is turned away and must
  // not put its own empty callbacks in its place; calling the stored one by hand shows which it
  // is.
  Context::CallbackVideoSuccess = [this] { ++successes; };
  Context::ShowVideoAds(
      "use_item_1", [] {}, [] {});
  Step();
  EXPECT_EQ(Popup(), "Notice: Video not available now. Wait a second and Try again!");
  EXPECT_EQ(OnScreenA(), "");
  ASSERT_TRUE(static_cast<bool>(Context::CallbackVideoSuccess));
  Context::CallbackVideoSuccess();
  EXPECT_EQ(successes, 1) << "the callback stored earlier is still the one stored";
  EXPECT_EQ(failures, 0);
}

// Every way a network A rewarded show can end, and what the player then sees.
TEST_F(RewardedEntryTest, NetworkAOutcomes) {
  struct Case {
    const char* what;
    std::vector<EventA> events;
    int successes, failures;
    const char* popup;
  };
  // Closed ends a show that was opened, and whether Reward came before it decides between success
  // and the notice. Failed ends it alone, with the error. Paid changes nothing in the outcome.
  const Case cases[] = {
      {"watched", {EventA::Opened, EventA::Reward, EventA::Closed}, 1, 0, ""},
      {"watched, paid reported too",
       {EventA::Opened, EventA::Paid, EventA::Reward, EventA::Closed},
       1,
       0,
       ""},
      {"closed before the reward",
       {EventA::Opened, EventA::Closed},
       0,
       1,
       "Notice: you have to watch until ending video"},
      {"failed to show", {EventA::Failed}, 0, 1, "Error: Watching ad failed. Try again!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    successes = failures = 0;
    // Finishes the load that the previous turn left pending; the first turn uses the one from
    // start-up. The check for one pending load below thus also guards the next turn.
    LoadA(Format::Rewarded);
    ASSERT_TRUE(policy()->CheckVideoRewardReady());
    Watch();
    EXPECT_EQ(policy()->currentVideoNet, "admob");
    EXPECT_TRUE(policy()->PauseByAds);
    for (EventA e : c.events) FireA(Format::Rewarded, e);
    // The result of a close waits for the end of a frame, so a second frame is run.
    Step(2);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(Popup(), c.popup);
    EXPECT_FALSE(policy()->PauseByAds);
    EXPECT_EQ(a()->PendingLoads(Format::Rewarded), 1) << "the next rewarded ad is asked for";
    // A notice left open would be read as the popup of the next case.
    BasePopup::CloseCurrentPopup();
    Step();
  }
}

TEST_F(RewardedEntryTest, ClosedBeforeTheRewardReportsSkippedOneFrameAfterTheClose) {
  LoadA(Format::Rewarded);
  Watch();
  // Fired on the network itself, with the single frame stepped by hand, so that the timing of the
  // report can be checked.
  ASSERT_TRUE(a()->Fire(Format::Rewarded, EventA::Closed));
  Step();  // the close arrives; the result waits for the end of the frame
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(policy()->PauseByAds);
}

TEST_F(RewardedEntryTest, FailedShowAsksForTheNextAdBeforeReportingAtOnce) {
  LoadA(Format::Rewarded);
  // -1 tells a report that never came from one that came with no load pending.
  int pendingAtReport = -1;
  Context::ShowVideoAds(
      "continue", [] {},
      [&pendingAtReport] { pendingAtReport = a()->PendingLoads(Format::Rewarded); });
  ASSERT_TRUE(a()->Fire(Format::Rewarded, EventA::Failed));
  Step();
  EXPECT_EQ(pendingAtReport, 1);
  EXPECT_FALSE(policy()->PauseByAds);
}

TEST_F(RewardedEntryTest, ASecondReportOfOneShowPaysOnce) {
  LoadA(Format::Rewarded);
  Watch();
  // The first report settles the show. The second Finished must not pay again, and the late Failed
  // must not run the failure callback.
  Context::HandleVideoReward(VideoResult::Finished);
  Context::HandleVideoReward(VideoResult::Finished);
  Context::HandleVideoReward(VideoResult::Failed);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
}

TEST_F(RewardedEntryTest, AnItemWithoutFailureCallbackOnlyShowsTheError) {
  LoadA(Format::Rewarded);
  // The failure callback is empty, so the report must pass over it and still put up the error
  // popup.
  Context::ShowVideoAds("use_item_2", [this] { ++successes; }, {});
  FireA(Format::Rewarded, EventA::Failed);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(Popup(), "Error: Watching ad failed. Try again!");
}

TEST_F(RewardedEntryTest, NetworkBIsTheFallbackAndEveryOutcomeClearsThePause) {
  struct Case {
    EventB event;
    int successes, failures;
    bool reloads;
  };
  // Completed and Skipped ask for the next ad; Other and ShowFailed do not, and count as failures.
  // None of them may leave PauseByAds set.
  const Case cases[] = {{EventB::Completed, 1, 0, true},
                        {EventB::Skipped, 0, 1, true},
                        {EventB::Other, 0, 1, false},
                        {EventB::ShowFailed, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    successes = failures = 0;
    // After an outcome without a reload nothing is pending, so the load has to be asked for by
    // hand before LoadB can finish it.
    if (b()->PendingLoads(GameAdConfig::VIDEO_ZELVO) == 0) zelvo()->LoadVideoRewarded();
    // Network A has no rewarded ad loaded in this test, which is why the request goes to B.
    LoadB(GameAdConfig::VIDEO_ZELVO);
    Watch();
    EXPECT_EQ(policy()->currentVideoNet, "zelvo");
    EXPECT_TRUE(policy()->PauseByAds);
    FireB(GameAdConfig::VIDEO_ZELVO, c.event);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_FALSE(policy()->PauseByAds);
    EXPECT_EQ(zelvo()->isVideoRewardedReady, !c.reloads) << "a reload clears the flag";
    EXPECT_EQ(b()->PendingLoads(GameAdConfig::VIDEO_ZELVO), c.reloads ? 1 : 0);
    BasePopup::CloseCurrentPopup();
    Step();
  }
}

namespace {
class Target : public engine::Behaviour {
 public:
  void Hit() { ++hits; }
  int hits = 0;
};
}  // namespace

TEST_F(RewardedEntryTest, ACallbackIntoAGoneObjectDoesNothing) {
  LoadA(Format::Rewarded);
  engine::GameObject* o = engine::GameObject::Create("Target");
  Target* target = o->AddComponent<Target>();
  Context::ShowVideoAds("continue", WeakCallback(target, &Target::Hit), {});
  FireA(Format::Rewarded, EventA::Reward);
  // The object goes after the reward was earned but before the close delivers the result. The
  // stored callback must notice this and do nothing, and the pause must still end.
  engine::Destroy(o);
  Step();
  FireA(Format::Rewarded, EventA::Closed);
  Step(2);  // the result arrives with nobody to pay
  EXPECT_FALSE(policy()->PauseByAds);

  // The counterpart: the same kind of callback does reach a live object, so the silence above is
  // not that of a callback that never works.
  engine::GameObject* o2 = engine::GameObject::Create("Target");
  Target* live = o2->AddComponent<Target>();
  WeakCallback(live, &Target::Hit)();
  EXPECT_EQ(live->hits, 1);
}
