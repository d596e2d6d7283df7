/*
 * Covers the network A adapter: retries after failed loads, the end of a show, and the app-open
 * ads shown on return to the foreground. Time is run forward with RunSeconds, so long waits can be
 * checked to a tenth of a second. Banner, interstitial and rewarded loads share one pattern of
 * growing waits, while an app-open ad that fails to present is asked for again after a fixed 30
 * seconds. Tests that loop over cases begin each with FreshSession and SetUp, as retry counters
 * and loaded ads would otherwise carry over. The last test replaces the platform's network objects
 * with its own.
 */
#include "common/DataManager.h"
#include "common/ads/AdsFixture.h"

namespace {
using AdmobsTest = AdsFixture;

struct RetryCase {
  AdNetworkA::Format format;
  const char* reloadLine;
  // Serves as both the text sought in the log and the name of the analytics event.
  const char* giveUp;
};
// App-open is left out because its retries follow another pattern and have their own test.
const RetryCase kRetryCases[] = {
    {AdNetworkA::Format::Banner, "Reload Banner", "max_request_banner"},
    {AdNetworkA::Format::Interstitial, "Reload Inter", "max_request_inter"},
    {AdNetworkA::Format::Rewarded, "Reload Video", "max_request_video"},
};

int Retries(AdNetworkA::Format format) {
  Admobs* a = Admobs::Instance();
  switch (format) {
    case AdNetworkA::Format::Banner:
      return a->numReqBanner;
    case AdNetworkA::Format::Interstitial:
      return a->numReqInter;
    case AdNetworkA::Format::Rewarded:
      return a->numReqVideo;
    case AdNetworkA::Format::AppOpen:
      return a->numReqAppOpen;
  }
  // Matches none of the counts from 1 to 5 that the test expects.
  return -1;
}
}  // namespace

// Six failures in a row: reloads after 15, 30, 45, 60 and 75 seconds of real time, then the
// give-up line and event, and no seventh load.
TEST_F(AdmobsTest, FailedLoadsAreRetriedAfterGrowingWaitsThenGivenUp) {
  for (const RetryCase& c : kRetryCases) {
    SCOPED_TRACE(c.giveUp);
    FreshSession();
    SetUp();
    StartAds();
    InitA();
    // Start-up asks for the other formats by itself, but the banner's first load waits for
    // ShowBanner.
    if (c.format == Format::Banner) policy()->ShowBanner();
    engine::Log::Capture log;
    for (int k = 1; k <= 5; ++k) {
      LoadA(c.format, false);
      EXPECT_EQ(Retries(c.format), k);
      if (c.format != Format::Banner) {
        EXPECT_FALSE(policy()->PauseByAds);
      }
      // Stops just short of the due time, then steps just past it. For the second failure that
      // means 29.9 s with nothing pending and 30.1 s with the reload there.
      RunSeconds(15.0f * static_cast<float>(k) - 0.1f);
      EXPECT_EQ(a()->PendingLoads(c.format), 0) << "reload " << k << " came early";
      RunSeconds(0.2f);
      EXPECT_EQ(a()->PendingLoads(c.format), 1) << "reload " << k << " did not come";
      EXPECT_EQ(log.Count(c.reloadLine), k);
    }
    LoadA(c.format, false);
    EXPECT_EQ(log.Count(c.giveUp), 1);
    EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{c.giveUp});
    // Well past 90 s, where a sixth wait of the same pattern would have ended.
    RunSeconds(200.0f);
    EXPECT_EQ(a()->PendingLoads(c.format), 0) << "no seventh load";
  }
}

TEST_F(AdmobsTest, ASuccessfulLoadResetsTheRetryCounter) {
  StartAds();
  InitA();
  for (int k = 1; k <= 3; ++k) {
    LoadA(Format::Interstitial, false);
    // Waits out 15, 30 and then 45 seconds, so that each turn finds a new load to fail. Asking
    // again does not reset the counter, which stands at 3 afterwards.
    RunSeconds(15.0f * static_cast<float>(k) + 0.1f);
  }
  EXPECT_EQ(admobs()->numReqInter, 3);
  LoadA(Format::Interstitial);
  EXPECT_EQ(admobs()->numReqInter, 0);
  EXPECT_EQ(a()->OnScreenAd(), nullptr);

  // Shown and closed: the next one is asked for, and its failures start again from 15 s.
  DataManager::SetDelayFullBanner(0.0f);
  RunSeconds(0.1f);
  policy()->ShowInterstitial({});
  FireA(Format::Interstitial, EventA::Closed);
  EXPECT_EQ(a()->PendingLoads(Format::Interstitial), 1);
  LoadA(Format::Interstitial, false);
  EXPECT_EQ(admobs()->numReqInter, 1);
  // 15.1 seconds are enough because the count began again at one; a fourth failure in a row would
  // have meant a wait of 60.
  RunSeconds(15.1f);
  EXPECT_EQ(a()->PendingLoads(Format::Interstitial), 1);
}

TEST_F(AdmobsTest, AnInterstitialThatFailsToPresentCompletesAndLoadsTheNext) {
  StartAds();
  InitA();
  policy()->ShowBanner();
  LoadA(Format::Banner);
  LoadA(Format::Interstitial);
  int ran = 0;
  // The forced show skips the pacing: the delay is still the default and almost no time has passed
  // since start-up.
  policy()->ForceShowInterstitial([&ran] { ++ran; });
  EXPECT_TRUE(policy()->PauseByAds);
  EXPECT_EQ(a()->BannerState(), "hidden");
  // A failure to present has to finish the show as a close would: callback run, pause lifted,
  // banner back and the next ad asked for. Missing any of these would leave the game waiting or
  // without ads.
  FireA(Format::Interstitial, EventA::Failed);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(policy()->PauseByAds);
  EXPECT_EQ(a()->BannerState(), "shown");
  EXPECT_EQ(a()->PendingLoads(Format::Interstitial), 1);
}

TEST_F(AdmobsTest, ADestroyedBannerStaysDestroyed) {
  StartAds();
  policy()->ShowBanner();
  LoadA(Format::Banner);
  policy()->DestroyBanner();
  // Destroying is final for the view: the new request is accepted but neither brings it back nor
  // loads another.
  policy()->ShowBanner();
  EXPECT_EQ(a()->BannerState(), "destroyed");
  EXPECT_EQ(a()->PendingLoads(Format::Banner), 0) << "the destroyed view is kept, not replaced";
}

// ---------------------------------------------------------------------------------------
// App-open

TEST_F(AdmobsTest, TheFirstAppOpenAdShowsAtOnceOnlyOnTheLoadingScreen) {
  struct Case {
    const char* scene;
    bool shownAtLoad;
  };
  for (const Case& c : {Case{"Loading", true}, Case{"Game", false}}) {
    SCOPED_TRACE(c.scene);
    FreshSession();
    SetUp();
    StartAds(c.scene);
    InitA();
    engine::Log::Capture log;
    // One app-open request makes two loads, so both have to be finished. The loaded line is
    // nevertheless logged once.
    LoadA(Format::AppOpen);
    LoadA(Format::AppOpen);
    EXPECT_EQ(OnScreenA(), c.shownAtLoad ? "appopen" : "");
    Step();
    EXPECT_EQ(log.Count("AppOpenAd loaded. Please background the app and return."), 1);
    // On the loading screen the ad is already up, so the rest, which needs a return to the
    // foreground, does not apply.
    if (c.shownAtLoad) continue;

    // True then false is a trip to the background and back.
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    EXPECT_EQ(OnScreenA(), "appopen") << "the next return to the foreground shows it";
    FireA(Format::AppOpen, EventA::Opened);
    EXPECT_TRUE(admobs()->isShowingAppOpenAd);
    FireA(Format::AppOpen, EventA::Closed);
    Step();
    EXPECT_EQ(a()->PendingLoads(Format::AppOpen), 2) << "dismissed: the next is asked for";
    // The show at load time belongs to the first ad alone; these loads must wait for the next
    // return.
    LoadA(Format::AppOpen);
    LoadA(Format::AppOpen);
    Step();
    EXPECT_EQ(OnScreenA(), "") << "later loads never show by themselves";
  }
}

TEST_F(AdmobsTest, ReturnToTheForegroundShowsNoAppOpenAdWhenItMustNot) {
  struct Case {
    const char* what;
    bool pauseByAds, isRate;
    const char* scene;
  };
  // Each case has a single reason to hold the ad back, so that no reason can hide behind another.
  const Case cases[] = {{"a full-screen ad is up", true, false, "Game"},
                        {"back from rating", false, true, "Game"},
                        {"on the loading screen", false, false, "Loading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshSession();
    SetUp();
    StartAds("Game");
    InitA();
    LoadA(Format::AppOpen);
    LoadA(Format::AppOpen);
    // The scene changes after the loads, because an ad that finishes loading on the loading screen
    // would show at once and spoil the check.
    if (std::string(c.scene) != "Game") engine::SceneManager::LoadScene(c.scene);
    policy()->PauseByAds = c.pauseByAds;
    policy()->IsRate = c.isRate;
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    EXPECT_EQ(OnScreenA(), "");
    // The rating flag covers one return: that return clears it, and the next one shows the ad.
    if (c.isRate) {
      EXPECT_FALSE(policy()->IsRate);
      engine::Engine::SendApplicationPause(false);
      EXPECT_EQ(OnScreenA(), "appopen") << "the next return shows it";
    }
  }
}

TEST_F(AdmobsTest, FivePresentFailuresAreReloadedThenTheSixthGivesUp) {
  StartAds();
  InitA();
  LoadA(Format::AppOpen);
  LoadA(Format::AppOpen);
  engine::Log::Capture log;
  // In the first five rounds the failed ad is dropped at once and two new loads are pending 30
  // seconds later. The wait does not grow, unlike that for failed loads.
  for (int k = 1; k <= 6; ++k) {
    engine::Engine::SendApplicationPause(false);
    ASSERT_EQ(OnScreenA(), "appopen") << "failure " << k;
    FireA(Format::AppOpen, EventA::Failed);
    Step();
    EXPECT_FALSE(admobs()->isShowingAppOpenAd);
    EXPECT_EQ(admobs()->appOpenAd, nullptr);
    EXPECT_EQ(log.Count("AppOpenAd present failed, error: "), k);
    RunSeconds(29.9f);
    EXPECT_EQ(a()->PendingLoads(Format::AppOpen), 0);
    RunSeconds(0.2f);
    // After the sixth failure no loads will come, so the round ends before the checks that expect
    // them.
    if (k == 6) break;
    EXPECT_EQ(a()->PendingLoads(Format::AppOpen), 2);
    LoadA(Format::AppOpen);
    LoadA(Format::AppOpen);
  }
  // The counter stops at 5: the sixth failure gives up instead of adding to it.
  EXPECT_EQ(admobs()->numReqAppOpen, 5);
  EXPECT_EQ(log.Count("max_request_app_open"), 1);
  EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"max_request_app_open"});
  // Twice the usual wait, so a late reload would be seen.
  RunSeconds(60.0f);
  EXPECT_EQ(a()->PendingLoads(Format::AppOpen), 0) << "no app-open ad is asked for again";
}

TEST_F(AdmobsTest, ShowingWithNothingLoadedSaysSoAndReportsNothing) {
  StartAds();
  InitA();
  engine::Log::Capture log;
  int reports = 0;
  // The three shows are called on the adapter, past the policy's checks for a ready ad. None runs
  // a callback or sets the pause, so a caller cannot count on a report when nothing is loaded.
  admobs()->ShowAppOpenAd();
  admobs()->ShowRewardedAd([&reports](VideoResult) { ++reports; });
  admobs()->ShowInterstitialAd([&reports] { ++reports; });
  RunSeconds(1.0f);
  EXPECT_EQ(log.Count("AppOpenAd not loaded."), 1);
  // Logged although no ad is shown, so this line is no evidence of a show.
  EXPECT_EQ(log.Count("Showing Reward ad"), 1);
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(policy()->PauseByAds);
}

// The program hands the platform its SDK objects: the adapters then talk to those very objects.
TEST_F(AdmobsTest, TheAdaptersTalkToTheSdkObjectsTheProgramInstalled) {
  // The test keeps its own shared pointers so that it can question the objects after handing them
  // over.
  auto sdkA = std::make_shared<StandInAdNetworkA>();
  auto sdkB = std::make_shared<StandInAdNetworkB>();
  AdNetworks vendor;
  vendor.a = sdkA;
  vendor.b = sdkB;
  // Has to come before StartAds, which is what starts the networks.
  AdPlatform::Install(vendor);
  EXPECT_EQ(AdPlatform::Mode(), AdsMode::Vendor);
  EXPECT_EQ(&AdPlatform::NetworkA(), sdkA.get());
  EXPECT_EQ(&AdPlatform::NetworkB(), sdkB.get());
  StartAds();
  // Completing succeeds if a start-up was begun on this very object, which proves that the adapter
  // called it and no other.
  EXPECT_TRUE(sdkA->CompleteInit()) << "network A's start-up went elsewhere";
  EXPECT_TRUE(sdkB->CompleteInit(true)) << "network B's start-up went elsewhere";
  EXPECT_TRUE(engine::FindObjectsOfType<SimulatedAdView>().empty());
}
