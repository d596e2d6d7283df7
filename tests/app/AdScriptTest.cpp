/*
 * Drives the two ad networks from a script and checks what the session reports of them. A script's
 * commands answer loads, open and close ads, and its state commands print JSON lines; Run plays
 * the script, and Ads then picks the ad part out of those lines in the order they were printed.
 * Runs that must fail are checked by their exit code and the text in err instead. The last test
 * needs no session: it gives the ad options straight to the command line parser.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "support/ScriptSession.h"

namespace {
// Headless sessions of the real game scene with the scripted ad networks.
class AdScriptTest : public ScriptSessionFixture {
 protected:
  // The seed is fixed at 5 so that runs repeat. With ads left empty the session uses the scripted
  // networks, as the first test's "mode" shows.
  int Run(const std::string& script, const std::string& ads = "") {
    return RunScript(script, 5, ads);
  }
  // Entry n belongs to the script's state command n, counted from 0. Each printed line must hold
  // an "ads" key, because operator[] on a const json does not add a missing one.
  std::vector<nlohmann::json> Ads() const {
    std::vector<nlohmann::json> states;
    for (const nlohmann::json& line : Lines<nlohmann::json>()) states.push_back(line["ads"]);
    return states;
  }
};

// The start of a session: both networks initialised, every first load answered.
constexpr const char* kLoadAll =
    "frames 2\n"
    "ad a init\n"
    "frames 2\n"
    "ad a interstitial loaded\n"
    "ad a rewarded loaded\n"
    "ad a appopen loaded\n"
    "ad a appopen loaded\n"
    "ad b init ok\n"
    "ad b interstitial loaded\n"
    "ad b rewarded loaded\n"
    "frames 2\n";
}  // namespace

// Takes one state before any network command and one after kLoadAll, so the same fields are seen
// pending and then ready.
TEST_F(AdScriptTest, StateShowsTheNetworksAsTheScriptDrivesThem) {
  // In the game scene: on the loading screen the first app-open ad would show at once.
  ASSERT_EQ(Run(std::string("wait 2\nstate\n") + kLoadAll + "state\n"), 0) << err.str();
  const auto ads = Ads();
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0]["mode"], "scripted");
  EXPECT_EQ(ads[0]["a"]["init"], "pending");
  EXPECT_EQ(ads[0]["a"]["interstitial"]["ad"], "none");
  EXPECT_EQ(ads[0]["b"]["init"], "pending");
  EXPECT_EQ(ads[0]["banner"], "none");
  EXPECT_EQ(ads[0]["onScreen"], nullptr);

  const nlohmann::json& ready = ads[1];
  for (const char* format : {"interstitial", "rewarded", "appopen"}) {
    EXPECT_EQ(ready["a"][format]["ad"], "ready") << format;
    // For appopen, 0 takes both of kLoadAll's answers: two loads are out at once, and an answer
    // with nothing pending would have stopped the run.
    EXPECT_EQ(ready["a"][format]["pending"], 0) << format;
    EXPECT_EQ(ready["a"][format]["retries"], 0) << format;
  }
  EXPECT_TRUE(ready["b"]["interstitialReady"].get<bool>());
  EXPECT_TRUE(ready["b"]["rewardedReady"].get<bool>());
  EXPECT_FALSE(ready["pauseByAds"].get<bool>());
  EXPECT_FALSE(ready["isRate"].get<bool>());
}

// Follows one ad through three states. After the return it holds the screen though the network has
// not yet reported it open; "opened" sets showingAppOpen; "closed" clears both, and the next loads
// go out.
TEST_F(AdScriptTest, TheAppOpenAdComesWithTheReturnToTheForegroundAndGoesWithItsClose) {
  // In the game scene: the loading screen shows no app-open ad on a return.
  ASSERT_EQ(Run(std::string("wait 2\n") + kLoadAll +
                "background\nforeground\nstate\n"
                "ad a appopen opened\nframes 1\nstate\n"
                "ad a appopen closed\nframes 2\nstate\n"),
            0)
      << err.str();
  const auto ads = Ads();
  ASSERT_EQ(ads.size(), 3u);
  EXPECT_EQ(ads[0]["onScreen"], (nlohmann::json{{"network", "a"}, {"format", "appopen"}}));
  EXPECT_TRUE(ads[1]["a"]["showingAppOpen"].get<bool>());
  EXPECT_EQ(ads[2]["onScreen"], nullptr);
  EXPECT_FALSE(ads[2]["a"]["showingAppOpen"].get<bool>());
  EXPECT_EQ(ads[2]["a"]["appopen"]["pending"], 2) << "the next app-open ad is asked for";
  EXPECT_EQ(ads[2]["banner"], "loading") << "the banner is asked for after the ad";
}

// A command naming something with nothing pending or on screen stops the run at its line.
TEST_F(AdScriptTest, CommandsWithNothingToCompleteFailWithTheirLine) {
  struct Case {
    std::string script;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"ad a banner loaded", "line 1: nothing pending: no banner load of network A"},
      {"frames 2\nad a init\nad a init", "line 3: nothing pending: network A's initialisation"},
      {"ad a rewarded closed", "line 1: nothing on screen: no rewarded ad of network A"},
      {"ad a interstitial reward", "line 1: only a rewarded ad earns a reward"},
      {"ad a rewarded cannotshow", "line 1: nothing loaded: no rewarded ad of network A"},
      {"ad b rewarded completed", "line 1: nothing on screen: Rewarded_Android"},
      {"ad b interstitial loaded", "line 1: nothing pending: no load of Interstitial_Android"},
      {"ad b init maybe", "line 1: usage: ad b init"},
      {"ad c init", "line 1: usage: ad a init"},
      {"ad a video loaded", "line 1: unknown format 'video'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FreshSession();
    // Emptied for each case, or a message from an earlier one could satisfy the search below.
    err.str("");
    // A run stopped by a command returns 2; one that reaches its end returns 0.
    EXPECT_EQ(Run(c.script + "\n"), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(AdScriptTest, AdCommandsNeedTheScriptedNetworks) {
  EXPECT_EQ(Run("ad a init\n", "off"), 2);
  EXPECT_NE(err.str().find("line 1: ad commands drive the scripted networks; this session's ads "
                           "are off"),
            std::string::npos)
      << err.str();
}

// The wait has to outlast the fifth retry and the give-up after it, as the counts and both events
// are read only once the run is over.
TEST_F(AdScriptTest, OffAdsFailEveryLoadAndTheGiveUpReachesTheAnalyticsFile) {
  // With the network off a failing rewarded ad is retried five times, then given up.
  ASSERT_EQ(Run("wait 240\nstate\n", "off"), 0) << err.str();
  const auto ads = Ads();
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]["a"]["rewarded"]["retries"], 5);
  EXPECT_EQ(ads[0]["a"]["interstitial"]["retries"], 5);
  std::ifstream file(dataDir / "analytics.jsonl");
  // The parentheses around the first iterator keep this a variable; without them it would declare
  // a function named text.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The match is on raw text, so the space after the colon is part of what the file must contain.
  EXPECT_NE(text.find("\"event\": \"max_request_inter\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"event\": \"max_request_video\""), std::string::npos) << text;
}

TEST(AdCommandLineTest, AdOptionsAreCheckedAndKept) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{"--ads", "scripted", "--ads-latency", "0.25", "--ads-fill", "0.5"}, true, ""},
      {{"--show-ad", "banner"}, true, ""},
      {{"--ads", "loud"}, false, "--ads takes simulated, scripted or off, not 'loud'"},
      {{"--ads-fill", "1.5"}, false, "--ads-fill takes a rate from 0 to 1"},
      {{"--ads-latency", "-1"}, false, "--ads-latency takes seconds from 0 to 600"},
      {{"--show-ad", "popup"}, false, "--show-ad takes banner, interstitial"},
  };
  for (const Case& c : cases) {
    AppOptions options;
    std::string error;
    EXPECT_EQ(ParseCommandLine(c.args, options, error), c.ok) << c.args[0];
    // An empty text is found at position 0 of any string, so this check tells something only for
    // the refused rows.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (c.args[0] == "--ads" && c.ok) {
      EXPECT_EQ(options.ads, "scripted");
      // 0.25 and 0.5 are exact in binary, so the floats can be compared without a tolerance.
      EXPECT_EQ(options.adsLatency, 0.25f);
      EXPECT_EQ(options.adsFillRate, 0.5f);
    }
  }
}
