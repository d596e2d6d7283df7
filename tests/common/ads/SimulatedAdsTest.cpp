/*
 * Runs the ad adapters and the ads policy on simulated networks, which answer by themselves once
 * their latency has passed, and on networks switched off, where loads fail at once. The fixture's
 * SetUp has already installed scripted networks, so a test installs its own before StartAds opens
 * the scene and initialises the ads. From there time and taps drive everything: a load arrives,
 * SimulatedAdView covers the game, a tap on its close button ends the ad, and the result comes
 * back through callbacks, popups and the policy's pause flag.
 */
#include "common/ads/AdsFixture.h"
#include "common/ads/SimulatedAdView.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "support/DrawnSizes.h"

namespace {
class SimulatedAdsTest : public AdsFixture {
 protected:
  // A fillRate of 1 lets the loads succeed and 0 makes them fail. Initialisation and the first
  // loads take 0.5 s each, one after the other, so the 2 s run leaves about a second to spare.
  void Start(float fillRate = 1.0f) {
    SimulatedAdSettings settings;
    settings.latency = 0.5f;
    settings.fillRate = fillRate;
    settings.countdown = 5.0f;
    AdPlatform::Install(StandInAdNetworks(AdsMode::Simulated, settings));
    StartAds();
    RunSeconds(2.0f);  // initialisation, then the first loads
  }
  static SimulatedAdView* View() { return engine::FindObjectOfType<SimulatedAdView>(); }
  // Searches only objects that carry a HitArea and returns the first match, or null, which Tap
  // would dereference.
  static engine::GameObject* Named(const char* name) {
    for (auto* area : engine::FindObjectsOfType<engine::HitArea>()) {
      if (area->gameObject()->name() == name) return area->gameObject();
    }
    return nullptr;
  }
  // What a press at a screen point would reach.
  static std::string HitAt(engine::Vector2 screen) {
    engine::GameObject* o = engine::Input::HitTest(screen);
    return o == nullptr ? "" : o->name();
  }
  // Press and release fall in separate frames. The point is computed once, so the release lands
  // where the press did even if the object has moved or gone by then.
  void Tap(engine::GameObject* o) {
    const engine::Vector2 at = engine::HeadlessBackend::WorldToScreen(o->position());
    backend->PointerDown(at);
    Step();
    backend->PointerUp(at);
    Step();
  }
};
}  // namespace

TEST_F(SimulatedAdsTest, LoadsArriveAfterTheLatency) {
  SimulatedAdSettings settings;
  settings.latency = 0.5f;
  AdPlatform::Install(StandInAdNetworks(AdsMode::Simulated, settings));
  StartAds();
  // 0.45 s stops just short of the 0.5 s latency; the 0.1 s run further down reaches 0.55 s and so
  // passes it.
  RunSeconds(0.45f);
  EXPECT_TRUE(a()->InitPending());
  // A still screen wakes for the answer, not at its slow tick.
  EXPECT_LE(engine::Engine::IdleMicros(1000000), 50000);
  RunSeconds(0.1f);
  EXPECT_FALSE(a()->InitPending());
  RunSeconds(1.0f);
  EXPECT_TRUE(admobs()->IsInterstitialAdLoaded());
  EXPECT_TRUE(admobs()->IsRewardedAdLoaded());
  EXPECT_NE(admobs()->appOpenAd, nullptr);
  EXPECT_TRUE(zelvo()->isInterstitialReady);
  EXPECT_TRUE(zelvo()->isVideoRewardedReady);
}

TEST_F(SimulatedAdsTest, WithNoFillEveryLoadFails) {
  Start(0.0f);
  EXPECT_EQ(admobs()->numReqInter, 1);
  EXPECT_EQ(admobs()->numReqVideo, 1);
  EXPECT_FALSE(zelvo()->isInterstitialReady);
}

TEST_F(SimulatedAdsTest, TheTestInterstitialCoversTheGameUntilItsCloseButton) {
  Start();
  ASSERT_TRUE(admobs()->IsInterstitialAdLoaded());
  int completed = 0;
  policy()->ForceShowInterstitial([&completed] { ++completed; });
  Step();
  EXPECT_EQ(View()->Showing(), "a interstitial");
  engine::GameObject* close = Named(SimulatedAdView::CLOSE_NAME);
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->activeInHierarchy());
  // Everywhere but the close button, a press lands on the ad.
  for (engine::Vector2 p :
       {engine::Vector2{540, 960}, engine::Vector2{100, 1700}, engine::Vector2{150, 100}}) {
    EXPECT_EQ(HitAt(p), "Shade") << p.x << "," << p.y;
  }
  EXPECT_EQ(OversizedCopies(backend->ScreenWidth(), backend->ScreenHeight()),
            std::vector<std::string>{});
  // The callback belongs to the end of the ad, not to its appearance, so it must not have run
  // while the ad is still up.
  EXPECT_EQ(completed, 0);

  Tap(close);
  Step(2);
  EXPECT_EQ(View()->Showing(), "");
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(policy()->PauseByAds);
  RunSeconds(1.0f);  // the banner is asked for again after the ad, and loads
  EXPECT_TRUE(View()->BannerShown());
  EXPECT_EQ(HitAt({540, 1900}), "Strip") << "the banner takes presses on it";
  EXPECT_NE(HitAt({540, 960}), "Strip");
  EXPECT_EQ(OversizedCopies(backend->ScreenWidth(), backend->ScreenHeight()),
            std::vector<std::string>{});
}

TEST_F(SimulatedAdsTest, ARewardedTestVideoPaysOnlyAfterItsCountdown) {
  Start();
  int successes = 0, failures = 0;
  // Both viewings add to the same two counters, so failures still being 1 at the end shows that
  // the second viewing reported success alone.
  auto watch = [&] {
    Context::ShowVideoAds(
        "continue", [&successes] { ++successes; }, [&failures] { ++failures; });
    Step();
  };
  watch();
  EXPECT_EQ(View()->Showing(), "a rewarded");
  // The countdown's next second comes on time on a still screen.
  EXPECT_LE(engine::Engine::IdleMicros(2000000), 1000000);
  // 2 s into the 5 s countdown, closing counts as skipped; the second viewing waits 5.1 s, just
  // past its end, and earns the reward.
  RunSeconds(2.0f);
  Tap(Named(SimulatedAdView::CLOSE_NAME));
  Step(2);
  EXPECT_EQ(failures, 1) << "closed early: skipped";
  EXPECT_EQ(Popup(), "Notice: you have to watch until ending video");
  BasePopup::CloseCurrentPopup();

  RunSeconds(1.0f);  // the next rewarded ad loads
  watch();
  RunSeconds(5.1f);
  Tap(Named(SimulatedAdView::CLOSE_NAME));
  Step(2);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 1);
}

TEST_F(SimulatedAdsTest, NetworkBFailsToShowWhatItHasNotLoaded) {
  Start(0.0f);
  int completed = 0;
  // Nothing was loaded, yet the caller must still get its callback exactly once and the pause must
  // be lifted, or the game would stay halted behind an ad that never appeared.
  zelvo()->ShowInterstitial([&completed] { ++completed; });
  Step(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(View()->Showing(), "");
  EXPECT_FALSE(policy()->PauseByAds);
}

TEST_F(SimulatedAdsTest, TheViewSurvivesSceneChanges) {
  Start();
  engine::SceneManager::LoadScene("Loading");
  Step();
  ASSERT_NE(View(), nullptr);
  policy()->ForceShowInterstitial({});
  Step();
  EXPECT_EQ(View()->Showing(), "a interstitial");
}

namespace {
using OffAdsTest = AdsFixture;
}  // namespace

TEST_F(OffAdsTest, EveryLoadFailsAtOnce) {
  AdPlatform::Install(StandInAdNetworks(AdsMode::Off));
  // The capture has to exist before StartAds, because the failures it counts are logged during
  // start-up.
  engine::Log::Capture log;
  StartAds();
  Step(5);
  EXPECT_EQ(admobs()->numReqInter, 1);
  EXPECT_EQ(admobs()->numReqVideo, 1);
  EXPECT_EQ(log.Count("App open ad failed to load an ad with error : Network unavailable."), 1);
  EXPECT_EQ(log.Count("id: Interstitial_Android - "), 1);
  policy()->ShowBanner();
  Step(2);
  EXPECT_EQ(admobs()->numReqBanner, 1);
}
