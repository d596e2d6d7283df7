// The remote configuration through the real ad policy on the scripted networks.
#include <chrono>
#include <fstream>

#include "common/DataManager.h"
#include "common/DependencyChecker.h"
#include "common/RemoteConfigController.h"
#include "common/RemoteConfigFile.h"
#include "common/RemoteServices.h"
#include "common/ads/AdsFixture.h"

namespace {

// Tests give it JSON text. Start writes that text to disk, lets the services read it, then leaves
// network A with a loaded interstitial ready to show.
class RemoteConfigAdsTest : public AdsFixture {
 protected:
  // The process start-up on this configuration, until its values have been read.
  void Start(const std::string& config) {
    const auto path = dataDir / "config.json";
    std::ofstream(path) << config;
    RemoteServices::SetConfig(std::make_unique<RemoteConfigFile>(path.string()));
    RemoteServices::SetDependencies(
        std::make_unique<DependencyChecker>(DependencyChecker::Mode::Ok));
    engine::Log::Capture log;
    StartAds();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This line is the sign that the values were read, so a config given to Start must leave
    // AppPromotion out; with it, the loop would run its ten seconds and the check below would
    // fail.
    while (!log.Contains("NO Key:AppPromotion") && std::chrono::steady_clock::now() < until) {
      Step();
    }
    ASSERT_TRUE(log.Contains("NO Key:AppPromotion")) << "the values were read";
    InitA();
    LoadA(Format::Interstitial);
  }
};

TEST_F(RemoteConfigAdsTest, TheConfiguredDelayPacesInterstitials) {
  struct Case {
    const char* config;
    float refusedAt;  // seconds after the last interstitial
    float shownAt;
  };
  const Case cases[] = {
      {R"({"DelayFullBanner": 30})", 29.5f, 30.5f},
      {R"({"show_banner": 1})", 59.5f, 60.5f},  // no key: 60
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // The framework has already run SetUp once, so tearing down first keeps the pairs balanced and
    // gives each configuration its own start-up.
    TearDown();
    SetUp();
    Start(c.config);
    // The pacing clock is moved to now. With a delay of 30 the first request comes after 29.5 s
    // and is refused, the second one second later, at 30.5 s, and is shown.
    policy()->lastTimeAds = engine::Time::time();
    RunSeconds(c.refusedAt);
    engine::Log::Capture log;
    policy()->ShowInterstitial({});
    EXPECT_EQ(log.Count("Not enough time"), 1);
    EXPECT_EQ(OnScreenA(), "");
    RunSeconds(c.shownAt - c.refusedAt);
    policy()->ShowInterstitial({});
    EXPECT_EQ(OnScreenA(), "interstitial");
  }
}

TEST_F(RemoteConfigAdsTest, ShowBannerZeroDestroysThePolicysBanner) {
  Start(R"({"show_banner": 0})");
  EXPECT_FALSE(DataManager::isShowBanner());
  policy()->ShowBanner();
  LoadA(Format::Banner);
  EXPECT_EQ(a()->BannerState(), "shown");
  RemoteConfigController::FetchData();  // the configuration read again, now with a banner up
  // The new values arrive some frames later; ten frames are the limit, and the check below
  // decides.
  for (int i = 0; i < 10 && a()->BannerState() != "destroyed"; ++i) Step();
  EXPECT_EQ(a()->BannerState(), "destroyed");
  policy()->ShowBanner();
  EXPECT_EQ(a()->BannerState(), "destroyed") << "later requests reach the destroyed view";
}

}  // namespace
