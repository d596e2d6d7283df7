/*
 * Drives a remote configuration from its source to the stored preferences. A test puts JSON in a
 * file or on a loopback server, Start runs the services on it frame by frame until the log tells
 * that reading is over, and the test then compares DataManager's values, the log lines and the
 * count of banner removals. Tests with several cases begin each one with FreshSession, MakeCamera
 * and a cleared log, because Start waits on log text and a line left from the case before would
 * end the wait at once. The last test calls the parser directly, without an engine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "common/Context.h"
#include "common/DataManager.h"
#include "common/DependencyChecker.h"
#include "common/RemoteConfigController.h"
#include "common/RemoteConfigFile.h"
#include "common/RemoteServices.h"
#include "common/promotion/GetAppPromotion.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

class RemoteConfigTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
    // No ad policy takes part here, so the hook just counts how often a configuration asks for the
    // banner to be removed.
    RemoteConfigController::destroyBanner = [this] { ++bannersDestroyed; };
  }

  // Starts the remote services on a configuration from `source` and runs frames until the
  // values have been read (or the dependency check gave up).
  void Start(const std::string& source,
             DependencyChecker::Mode deps = DependencyChecker::Mode::Ok) {
    RemoteServices::SetConfig(std::make_unique<RemoteConfigFile>(source));
    RemoteServices::SetDependencies(std::make_unique<DependencyChecker>(deps));
    Context::Init();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Any one of the three texts ends the wait: a missing key, any mention of AppPromotion, or a
    // failed dependency check. Running out of the ten seconds is not reported here; the test's own
    // checks have to catch it.
    while (!log.Contains("NO Key:") && !log.Contains("AppPromotion") &&
           !log.Contains("Could not resolve") && std::chrono::steady_clock::now() < until) {
      Step();
    }
    Step();
  }

  std::string WriteConfig(const std::string& text) {
    const auto path = dataDir / "config.json";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A second call replaces the earlier file.
    std::ofstream(path) << text;
    return path.string();
  }

  // It records from the construction of the fixture, before SetUp, and holds the lines of all
  // sessions of a test until Clear.
  engine::Log::Capture log;
  int bannersDestroyed = 0;
};

TEST_F(RemoteConfigTest, FetchedValuesGoIntoThePreferencesInThisProcess) {
  struct Case {
    const char* config;
    bool showBanner;
    float delay;
    float percentStart;
    const char* groupBlock;  // stored afterwards
  };
  // A key left out reads as its default (banner shown, 60 seconds, 0.75), except group_block,
  // which leaves the stored text alone. The flag is true for 1 and false for 0 and 2. A number may
  // come as text, as "45.5" does, and group_block may be a string or an object: both forms end up
  // as the same stored text.
  const Case cases[] = {
      {R"({"show_banner": 0})", false, 60.0f, 0.75f, "kept"},
      {R"({"show_banner": 2, "DelayFullBanner": 30})", false, 30.0f, 0.75f, "kept"},
      {R"({"show_banner": 1, "PercentShowStart": 0.5, "group_block": "{\"0\":\"1\"}"})", true,
       60.0f, 0.5f, "{\"0\":\"1\"}"},
      // The 64-bit value is cut to its low 32 bits: 2^32 + 1 reads as 1.
      {R"({"show_banner": 4294967297, "DelayFullBanner": "45.5"})", true, 45.5f, 0.75f, "kept"},
      {R"({"group_block": {"0": "1"}, "DelayFullBanner": 86400})", true, 86400.0f, 0.75f,
       "{\"0\":\"1\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    FreshSession();
    MakeCamera();
    // Set again for the new session, with the count back at zero, so that the removals counted
    // below belong to this case alone.
    RemoteConfigController::destroyBanner = [this] { ++bannersDestroyed; };
    bannersDestroyed = 0;
    log.Clear();
    // Stored before the start, so that "kept" afterwards shows that nothing was written over it.
    DataManager::SetListBlockGroup("kept");
    Start(WriteConfig(c.config));
    EXPECT_TRUE(Context::firebaseInitialized);
    EXPECT_EQ(DataManager::isShowBanner(), c.showBanner);
    // A false flag asks for the removal exactly once, a true one not at all.
    EXPECT_EQ(bannersDestroyed, c.showBanner ? 0 : 1);
    EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), c.delay);
    EXPECT_FLOAT_EQ(DataManager::PercentShowStart(), c.percentStart);
    // No case sets this key, so its default must come through each time.
    EXPECT_FLOAT_EQ(DataManager::PercentShowCross(), 0.75f);
    EXPECT_EQ(DataManager::ListBlockGroup(), c.groupBlock);
    // The std::string makes this compare the text; two const char pointers would compare
    // addresses. The missing-key line has to appear exactly when the stored table was left alone.
    EXPECT_EQ(log.Contains("NO Key:group_block"), std::string(c.groupBlock) == "kept");
    EXPECT_TRUE(log.Contains("NO Key:AppPromotion"));
    EXPECT_TRUE(log.Contains("<color=green>Fetch Completed</color>"));
    EXPECT_TRUE(log.Contains("Active"));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
  }
}

TEST_F(RemoteConfigTest, TheBuiltInConfigurationServesWhenNoneIsGiven) {
  // These two values play the part of an earlier run: they are stored before the services start
  // and must outlast a configuration that does not replace them.
  DataManager::SetListBlockGroup("kept");
  DataManager::SetAppPromotionData(R"([{"name":"A","link":"https://a","image":"","id":"a",
    "package":"p.a","score":1,"active":true}])");
  Start("");
  EXPECT_TRUE(DataManager::isShowBanner());
  EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), 60.0f);
  EXPECT_FLOAT_EQ(DataManager::PercentShowStart(), 0.75f);
  // Offline first: what earlier runs stored stands, and the stored promotion is listed.
  EXPECT_EQ(DataManager::ListBlockGroup(), "kept");
  // Asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(GetAppPromotion::Instance()->listAppData.size(), 1u);
  EXPECT_EQ(GetAppPromotion::Instance()->listAppData[0].name, "A");
  // The keys of the active configuration are written one a line.
  EXPECT_TRUE(log.Contains("DelayFullBanner"));
}

TEST_F(RemoteConfigTest, DependenciesDecideWhetherAnythingIsFetched) {
  // 42 is neither the default 60 nor the configured 30, so the value found afterwards tells which
  // path ran: untouched, defaults read, or configuration read.
  DataManager::SetDelayFullBanner(42.0f);
  Start(WriteConfig(R"({"DelayFullBanner": 30})"), DependencyChecker::Mode::Unavailable);
  // Ten more frames give a fetch that started in spite of the failure time to show itself before
  // the checks.
  Step(10);
  EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: Unavailable"));
  EXPECT_EQ(Context::dependencyStatus, DependencyStatus::Unavailable);
  EXPECT_FALSE(Context::firebaseInitialized);
  EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), 42.0f);
  EXPECT_FALSE(log.Contains("Fetch Completed"));
  EXPECT_EQ(RemoteServices::Dependencies().checks(), 2) << "one check, one after the fix";

  // The second half takes the mode where the fix works. There are again two checks, but the second
  // one succeeds, so the fetch goes ahead and 30 is stored.
  FreshSession();
  MakeCamera();
  log.Clear();
  Start(WriteConfig(R"({"DelayFullBanner": 30})"), DependencyChecker::Mode::Fixable);
  EXPECT_EQ(RemoteServices::Dependencies().checks(), 2);
  EXPECT_EQ(Context::dependencyStatus, DependencyStatus::Available);
  EXPECT_TRUE(Context::firebaseInitialized);
  EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), 30.0f);
  EXPECT_FALSE(log.Contains("Could not resolve"));
}

TEST_F(RemoteConfigTest, AFailedFetchActivatesNothingAndReadsTheDefaults) {
  LoopbackHttpServer server;
  server.Serve("/garbage.json", {200, "[1, 2", "", false});
  // A configuration of 100,000 nested arrays, 200 KB: refused unread, like any broken one.
  const std::string deep =
      "{\"AppPromotion\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  server.Serve("/deep.json", {200, deep, "", false});
  // Five ways to fail: a path the server was not given, a broken text, the deep text over the
  // network and again from a file, and a file that does not exist. All must end alike.
  const std::string sources[] = {server.Address("/missing.json"), server.Address("/garbage.json"),
                                 server.Address("/deep.json"), WriteConfig(deep),
                                 (dataDir / "no-such-file.json").string()};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    FreshSession();
    MakeCamera();
    log.Clear();
    DataManager::SetListBlockGroup("kept");
    DataManager::SetDelayFullBanner(42.0f);
    Start(source);
    // This line is logged for a failed fetch too, so it does not prove success; "Active" is what
    // tells the two apart.
    EXPECT_TRUE(log.Contains("<color=green>Fetch Completed</color>"));
    EXPECT_FALSE(log.Contains("Active"));
    EXPECT_TRUE(log.Contains("NO Key:group_block"));
    EXPECT_EQ(DataManager::ListBlockGroup(), "kept");
    // The 42 stored above is replaced by the default 60, while group_block keeps its stored text.
    // A failed fetch therefore still writes the numbers. That differs from a number refused for
    // its range, which leaves the stored one in place.
    EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), 60.0f);
    EXPECT_TRUE(DataManager::isShowBanner());
  }
}

TEST_F(RemoteConfigTest, AConfigurationOverTheNetworkCarriesThePromotion) {
  LoopbackHttpServer server;
  // The image address names a path that is not served, yet the promotion must be listed without
  // its picture. Score and active are given as text to show that "2" is read as the number 2.
  server.Serve("/config.json",
               {200,
                R"({"DelayFullBanner": 30, "AppPromotion": [{"name": "Two Words", "link":
                  "https://example.com/two", "image": ")" +
                    server.Address("/missing.png") +
                    R"(", "id": "two", "package": "p.two", "score": "2", "active": "TRUE"}]})",
                "", false});
  Start(server.Address("/config.json"));
  EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), 30.0f);
  EXPECT_NE(DataManager::AppPromotionData().find("Two Words"), std::string::npos);
  // Checks the promotion list as well as the stored text above, since the entry has to reach both.
  ASSERT_EQ(GetAppPromotion::Instance()->listAppData.size(), 1u);
  EXPECT_EQ(GetAppPromotion::Instance()->listAppData[0].score, 2);

  // A configuration past the size cap is refused whole.
  FreshSession();
  MakeCamera();
  // Needed for the last check: the first session logged "Active", and that line would still be
  // found.
  log.Clear();
  // The body is well-formed JSON of 300,009 bytes, so its size is the only ground for refusing it.
  server.Serve("/big.json", {200, "{\"a\": \"" + std::string(300000, 'x') + "\"}", "", false});
  Start(server.Address("/big.json"));
  EXPECT_TRUE(log.Contains("larger than 262144 bytes"));
  EXPECT_FALSE(log.Contains("Active"));
}

// Texts that hold JSON nested too deep, as string values of a sound configuration: each is
// refused with one line, and the stored table and promotion are kept.
TEST_F(RemoteConfigTest, TextsNestedTooDeepAreNotStored) {
  // 100 levels are past the limit of 64. The brackets sit inside quoted strings, so the
  // configuration around them is one level deep and is itself accepted.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  DataManager::SetListBlockGroup("kept");
  DataManager::SetAppPromotionData("[]");
  Start(WriteConfig("{\"group_block\": \"" + deep + "\", \"AppPromotion\": \"" + deep + "\"}"));
  // The configuration as a whole goes active; the refusal concerns the two values alone.
  EXPECT_TRUE(log.Contains("Active"));
  EXPECT_EQ(DataManager::ListBlockGroup(), "kept");
  EXPECT_EQ(DataManager::AppPromotionData(), "[]");
  EXPECT_EQ(log.Count("Remote group_block refused: nested deeper than 64 levels; the stored "
                      "value is kept"),
            1);
  EXPECT_EQ(log.Count("Remote AppPromotion refused: nested deeper than 64 levels; the stored "
                      "value is kept"),
            1);
}

// A number that is not finite, not decimal or outside its key's range is refused with one line,
// and the stored value stays; the range's ends are taken.
TEST_F(RemoteConfigTest, RemoteNumbersOutsideTheirRangeAreRefused) {
  struct Case {
    const char* value;  // as written in the configuration
    float delay;        // stored afterwards, 42 before
    float percent;      // PercentShowStart stored afterwards, 0.5 before
  };
  // Each value goes to both keys, whose ranges differ: 0 to 86400 for the delay, 0 to 1 for the
  // percentage. So 1.5 is taken as a delay and refused as a percentage, while 0 and 1 are taken by
  // both. Text passes if it is a plain decimal: "0.25" does, but " 7" with its space, "0x10" and
  // "NaN" do not.
  const Case cases[] = {
      {"-5", 42.0f, 0.5f},        {"\"NaN\"", 42.0f, 0.5f},  {"\"inf\"", 42.0f, 0.5f},
      {"\"0x10\"", 42.0f, 0.5f},  {"\"abc\"", 42.0f, 0.5f},  {"1e300", 42.0f, 0.5f},
      {"86400.5", 42.0f, 0.5f},   {"\" 7\"", 42.0f, 0.5f},   {"true", 42.0f, 0.5f},
      {"1.5", 1.5f, 0.5f},        {"0", 0.0f, 0.0f},         {"1", 1.0f, 1.0f},
      {"\"0.25\"", 0.25f, 0.25f}, {"86400", 86400.0f, 0.5f}, {"-0.1", 42.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FreshSession();
    MakeCamera();
    log.Clear();
    DataManager::SetDelayFullBanner(42.0f);
    DataManager::SetPercentShowStart(0.5f);
    // The value is pasted in unquoted, so the quotes in the table decide whether the configuration
    // holds text or a bare number.
    Start(WriteConfig(std::string("{\"DelayFullBanner\": ") + c.value +
                      ", \"PercentShowStart\": " + c.value + "}"));
    // One bad value must not cost the whole configuration; it still goes active.
    ASSERT_TRUE(log.Contains("Active"));
    EXPECT_FLOAT_EQ(DataManager::DelayFullBanner(), c.delay);
    EXPECT_FLOAT_EQ(DataManager::PercentShowStart(), c.percent);
    // The values stored before the start double as the mark of a refusal. This works because no
    // accepted delay in the table is 42 and no accepted percentage is 0.5; a new case must keep to
    // that.
    EXPECT_EQ(log.Count("Remote DelayFullBanner refused: "), c.delay == 42.0f ? 1 : 0);
    EXPECT_EQ(log.Count("Remote PercentShowStart refused: "), c.percent == 0.5f ? 1 : 0);
  }
  // The last case: the value as the configuration's text gives it, and the range.
  EXPECT_TRUE(log.Contains("Remote PercentShowStart refused: \"-0.1"));
  EXPECT_TRUE(log.Contains("\" is not a number from 0 to 1; the stored value is kept"));
  EXPECT_TRUE(log.Contains("\" is not a number from 0 to 86400; the stored value is kept"));
}

TEST(RemoteConfigFileTest, ValuesReadAsTextWholeNumberAndNumber) {
  std::string error;
  const auto entries = RemoteConfigFile::Parse(
      R"({"s": "12", "i": -7, "d": 0.25, "b": true, "n": null, "o": {"k": [1]}, "t": "x1"})",
      error);
  ASSERT_TRUE(entries.has_value()) << error;
  struct Expect {
    const char* text;
    std::int64_t integer;
    double number;
  };
  // The rows stand in the order of the keys in the text, since the loop pairs them by index. A
  // fraction has no whole-number reading, so 0.25 gives 0 there. Booleans and objects keep a text
  // form and count as 0, an object is written back without spaces, and null becomes empty text.
  const Expect expected[] = {{"12", 12, 12.0}, {"-7", -7, -7.0}, {"0.25", 0, 0.25},
                             {"true", 0, 0.0}, {"", 0, 0.0},     {"{\"k\":[1]}", 0, 0.0},
                             {"x1", 0, 0.0}};
  // The loop below indexes the expected rows by the parsed entries, so the sizes must agree first.
  ASSERT_EQ(entries->size(), std::size(expected));
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const RemoteConfigValue& v = (*entries)[i].second;
    EXPECT_EQ(v.text, expected[i].text) << (*entries)[i].first;
    EXPECT_EQ(v.integer, expected[i].integer) << (*entries)[i].first;
    EXPECT_DOUBLE_EQ(v.number, expected[i].number) << (*entries)[i].first;
  }
  // Valid JSON is not enough: the top level must be an object, so an array, a number and a string
  // are refused, as is anything after the closing brace.
  for (const char* bad : {"", "[]", "1", "{", "\"text\"", "{\"a\":1}x"}) {
    EXPECT_FALSE(RemoteConfigFile::Parse(bad, error).has_value()) << bad;
  }
  // Neither text may leak a non-finite number: 1e999 is beyond the largest double, about 1.8e308,
  // and reads as 0 just as "nan" does.
  EXPECT_EQ(RemoteConfigFile::MakeValue("nan").number, 0.0);
  EXPECT_EQ(RemoteConfigFile::MakeValue("1e999").number, 0.0);
}

}  // namespace
