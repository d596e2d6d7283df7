/*
 * Checks the network B adapter against a scripted network, where a load or an ad event happens
 * only when the test fires it. SetUp starts the ads and completes network B's initialisation,
 * which leaves a first load pending for each placement. The tests then follow the ready flags, the
 * pause flag, the completion callback and the number of pending loads through shows, failures and
 * retries.
 */
#include "common/DataManager.h"
#include "common/ads/AdsFixture.h"

namespace {
class ZelvoTest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    StartAds();
    InitB();
  }
};
}  // namespace

TEST_F(ZelvoTest, TheAdapterSurvivesSceneChangesAndAReloadKeepsTheFirst) {
  // Opening "Game" again runs the scene builder again, but it creates an adapter only when there
  // is no instance, so the first one has to outlive the change.
  ZelvoAdvertisement* first = zelvo();
  engine::SceneManager::LoadScene("Game");
  Step();
  EXPECT_EQ(zelvo(), first);
  EXPECT_EQ(engine::FindObjectsOfType<ZelvoAdvertisement>().size(), 1u);
}

TEST_F(ZelvoTest, ShowingTheInterstitialBeforeItLoadedCompletesAndClearsThePauseAFrameLater) {
  int ran = 0;
  zelvo()->ShowInterstitial([&ran] { ++ran; });
  EXPECT_TRUE(policy()->PauseByAds);
  ASSERT_TRUE(b()->Fire(GameAdConfig::INTER_ZELVO, EventB::ShowFailed));
  Step();
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(policy()->PauseByAds);
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::INTER_ZELVO), 1) << "only the first load: no reload";
}

TEST_F(ZelvoTest, InterstitialOutcomes) {
  struct Case {
    EventB event;
    bool reloads;
  };
  // The order matters: Completed leaves a reload pending that the Skipped case then uses, while
  // Skipped leaves none, so the Other case has to request its own load first.
  for (const Case& c :
       {Case{EventB::Completed, true}, Case{EventB::Skipped, false}, Case{EventB::Other, false}}) {
    SCOPED_TRACE(static_cast<int>(c.event));
    if (b()->PendingLoads(GameAdConfig::INTER_ZELVO) == 0) zelvo()->LoadInterstitial();
    LoadB(GameAdConfig::INTER_ZELVO);
    int ran = 0;
    zelvo()->ShowInterstitial([&ran] { ++ran; });
    FireB(GameAdConfig::INTER_ZELVO, EventB::Started);
    FireB(GameAdConfig::INTER_ZELVO, EventB::Clicked);
    EXPECT_EQ(ran, 0);
    FireB(GameAdConfig::INTER_ZELVO, c.event);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(policy()->PauseByAds);
    EXPECT_EQ(zelvo()->isInterstitialReady, !c.reloads) << "the flag stays until a new load";
    EXPECT_EQ(b()->PendingLoads(GameAdConfig::INTER_ZELVO), c.reloads ? 1 : 0);
  }
}

// A failing placement is asked for again after 1, 2, 4 … seconds up to 60, with one "id: "
// line per failure; a success brings the wait back to 1 s.
TEST_F(ZelvoTest, FailedLoadsAreRequestedAgainAfterADoublingWait) {
  engine::Log::Capture log;
  // Doubling 32 would give 64, which is held at 60; the second 60 shows that the wait stays there.
  const float waits[] = {1, 2, 4, 8, 16, 32, 60, 60};
  int failures = 0;
  for (const float wait : waits) {
    LoadB(GameAdConfig::VIDEO_ZELVO, false);
    ++failures;
    EXPECT_EQ(log.Count("id: Rewarded_Android - "), failures);
    // Each wait is bracketed: for 4 s, no request may be pending after about 3.9 s and one must be
    // after about 4.1 s.
    RunSeconds(wait - 0.1f);
    EXPECT_EQ(b()->PendingLoads(GameAdConfig::VIDEO_ZELVO), 0) << "came before " << wait << " s";
    RunSeconds(0.2f);
    ASSERT_EQ(b()->PendingLoads(GameAdConfig::VIDEO_ZELVO), 1) << "not after " << wait << " s";
  }
  LoadB(GameAdConfig::VIDEO_ZELVO);
  EXPECT_TRUE(zelvo()->isVideoRewardedReady);
  EXPECT_EQ(log.Count("Load Completed: Rewarded_Android"), 1);
  EXPECT_EQ(zelvo()->ReloadDelay(GameAdConfig::VIDEO_ZELVO), 1.0f);
  EXPECT_EQ(zelvo()->ReloadDelay(GameAdConfig::INTER_ZELVO), 1.0f) << "each placement its own";
}

TEST_F(ZelvoTest, AFailedInitialisationLoadsNothing) {
  // The first SetUp already initialised network B successfully, so the session starts over.
  // Calling the base SetUp rather than this class's own leaves the initialisation pending, to be
  // failed below.
  FreshSession();
  AdsFixture::SetUp();
  StartAds();
  ASSERT_TRUE(b()->CompleteInit(false));
  RunSeconds(5.0f);
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::INTER_ZELVO), 0);
  EXPECT_EQ(b()->PendingLoads(GameAdConfig::VIDEO_ZELVO), 0);
  EXPECT_FALSE(zelvo()->isInterstitialReady);
}
