// The simulator's run: the same results for any number of threads, tables checked as the game
// checks them, and the score bands and percentiles of the report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BalanceReport.h"
#include "BalanceRun.h"
#include "BalanceTables.h"
#include "SimDealer.h"

namespace {

// Keys are score thresholds and values are colon-separated rates, one for each group counted from
// 0. The "100" entry gives groups 0 to 2 nothing and splits evenly between groups 3 and 4.
constexpr const char* kLargeAbove100 =
    R"({"0":"1","30":"0.67:0.33","60":"0.33:0.67","90":"0.33:0.33:0.33","100":"0:0:0:0.5:0.5"})";

void ExpectSame(const balance::TableStats& a, const balance::TableStats& b) {
  EXPECT_EQ(a.games, b.games);
  EXPECT_EQ(a.drops, b.drops);
  EXPECT_EQ(a.capped, b.capped);
  // Trailing zeros are cut from a copy first, because only the counts matter and not how far a
  // vector was grown: {3, 1, 0, 0} equals {3, 1}.
  auto trimmed = [](std::vector<std::uint64_t> v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
    return v;
  };
  EXPECT_EQ(trimmed(a.endings), trimmed(b.endings));
  EXPECT_EQ(trimmed(a.deals), trimmed(b.deals));
  EXPECT_EQ(trimmed(a.deadDeals), trimmed(b.deadDeals));
}

TEST(BalanceRun, ResultsAreTheSameForAnyNumberOfThreads) {
  balance::GameData data;
  std::string error;
  ASSERT_TRUE(data.Load(error)) << error;
  DealingTable large;
  ASSERT_TRUE(balance::CheckTableText(kLargeAbove100, *data.catalogue, large, error)) << error;
  const balance::SimDealer builtIn(DealingTable::BuiltIn(), data.pieces, 7);
  // Takes the same pieces and the same last argument as builtIn, so the table is the only
  // difference between the two dealers.
  const balance::SimDealer largeDealer(large, data.pieces, 7);
  const std::vector<const balance::SimDealer*> dealers = {&builtIn, &largeDealer};

  for (const balance::PlayerKind kind :
       {balance::PlayerKind::Random, balance::PlayerKind::Greedy}) {
    SCOPED_TRACE(balance::PlayerName(kind));
    balance::RunSettings settings;
    settings.games = 700;  // not a whole number of the chunks handed to threads
    settings.player = kind;
    settings.seed = 9;
    settings.threads = 1;
    const auto one = balance::RunAll(dealers, data.pieces, settings, {});
    settings.threads = 5;
    const auto five = balance::RunAll(dealers, data.pieces, settings, {});
    // ASSERT rather than EXPECT, because the lines below index both vectors and would read past
    // the end of a shorter one.
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(five.size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) ExpectSame(one[t], five[t]);
    // Every table gets the full 700 games; they are not shared out between the tables.
    EXPECT_EQ(one[0].games, 700u);
    // The two tables deal alike below 100 points, not above.
    EXPECT_NE(one[0].endings, one[1].endings);
    settings.seed = 10;
    // Another seed has to change the endings. If the seed were ignored, the comparison of one and
    // five threads would still pass but prove much less.
    EXPECT_NE(balance::RunAll(dealers, data.pieces, settings, {})[0].endings, one[0].endings);
  }
}

TEST(BalanceRun, TheDropCapEndsAndCountsAGame) {
  balance::GameData data;
  std::string error;
  ASSERT_TRUE(data.Load(error)) << error;
  const balance::SimDealer dealer(DealingTable::BuiltIn(), data.pieces, 7);
  balance::RunSettings settings;
  settings.maxDrops = 5;
  balance::TableStats stats;
  // Calls PlayGames directly, without RunAll, so the counts below come from this one call on an
  // empty stats.
  balance::PlayGames(dealer, data.pieces, settings, 0, 50, stats);
  EXPECT_EQ(stats.games, 50u);
  EXPECT_EQ(stats.capped, 50u);  // no game of the first hands ends within five drops
  // 50 games of 5 drops each: the drop that reaches the cap is counted and none follows it.
  EXPECT_EQ(stats.drops, 250u);
}

TEST(BalanceTables, ABadTableIsRefusedAndTheMessageSaysWhichEntry) {
  balance::GameData data;
  std::string error;
  ASSERT_TRUE(data.Load(error)) << error;
  // The reason is a fragment to be found in the message, not the whole of it. Entries are counted
  // from 1 but groups from 0, so the sixth rate of "60" is group 5 of entry 2.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {"[1, 2]", "not a JSON object"},
      {"{\"0\":\"1\",", "not a JSON object"},
      {"{}", "no members"},
      {R"({"0":"1","30":"0.5:x"})", R"(entry 2: rate "x" of "30" is not a number)"},
      {R"({"0":"1","60":"0:0:0:0:0:1"})", R"(entry 2: the rate list of "60" names group 5)"},
      {R"({"0":"1","30":"1","030":"1"})", R"(entry 3: threshold "030")"},
      {R"({"0":"1","90":[1]})", R"(entry 2: the value of "90")"},
      // An entry's text appears short and escaped.
      {"{\"0\":\"1\",\"\\n\\\"bad" + std::string(200, 'x') + "\":\"1\"}",
       R"(entry 2: threshold "\n"badxxxxxxxxxxxxxxxxxxxxxxxxxxx…" is not)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DealingTable table;
    // Without this, a case that set no message would be judged by the one left from the case
    // before.
    error.clear();
    EXPECT_FALSE(balance::CheckTableText(c.text, *data.catalogue, table, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The bound matters for the last case, whose key of more than 200 characters would break it if
    // quoted whole.
    EXPECT_LT(error.size(), 160u) << error;
  }
  // A good table must pass the same check, so the refusals above can't come from a checker that
  // refuses everything.
  DealingTable table;
  EXPECT_TRUE(balance::CheckTableText(kLargeAbove100, *data.catalogue, table, error)) << error;
  EXPECT_EQ(table.scoreTarget, (std::vector<int>{0, 30, 60, 90, 100}));
}

TEST(BalanceTables, OutsideTextInMessagesIsShortAndEscaped) {
  EXPECT_EQ(balance::ShortEscaped("a\"b\\c\n\x01"), "a\\\"b\\\\c\\x0A\\x01");
  EXPECT_EQ(balance::ShortEscaped(std::string(100, 'x')), std::string(40, 'x') + "...");
}

TEST(BalanceReport, PercentilesAndBands) {
  balance::TableResult table;
  table.name = "t";
  table.thresholds = {0, 30, 60, 150};
  table.stats.games = 10;
  // 400 slots make the highest score used below, 390, a valid index.
  table.stats.endings.assign(400, 0);
  for (const int score : {10, 20, 30, 40, 50, 60, 70, 80, 90, 390}) {
    table.stats.endings[static_cast<std::size_t>(score)] += 1;
  }
  // With 10 games the rank is ten times the share, rounded up: 0.5 picks the 5th lowest score, and
  // 0.99 gives 9.9 and so the 10th, 390.
  EXPECT_EQ(balance::Percentile(table.stats.endings, 10, 0.1), 10);
  EXPECT_EQ(balance::Percentile(table.stats.endings, 10, 0.5), 50);
  EXPECT_EQ(balance::Percentile(table.stats.endings, 10, 0.9), 90);
  EXPECT_EQ(balance::Percentile(table.stats.endings, 10, 0.99), 390);
  const balance::Summary summary = balance::Summarize(table.stats);
  // The ten scores add up to 840.
  EXPECT_DOUBLE_EQ(summary.mean, 84.0);

  // Every threshold starts a band, and so does every hundred points, up to the score where 99
  // percent of the games have ended; the last band is open.
  std::vector<std::string> labels;
  // The limit is 390 here, so the hundreds add 100, 200 and 300 to the thresholds, and 300 starts
  // the open band because 400 lies past the limit.
  for (const balance::ScoreBand& band : balance::MakeBands({table})) labels.push_back(band.Label());
  EXPECT_EQ(labels, (std::vector<std::string>{"0-29", "30-59", "60-99", "100-149", "150-199",
                                              "200-299", "300+"}));
  // Both ends of a band count: 60, 70, 80 and 90.
  EXPECT_EQ(balance::SumOver(table.stats.endings, {60, 99}), 4u);
  EXPECT_EQ(balance::SumOver(table.stats.endings, {300, -1}), 1u);
}

}  // namespace
