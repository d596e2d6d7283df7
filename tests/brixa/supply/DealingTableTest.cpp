/*
 * Checks how the dealing table is read from JSON and how a score picks one of its rules. Read
 * returns an outcome, an error text and a table; the table is filled when the outcome is Accepted
 * and left empty when it is Refused. Entries stay in the order of the text, because ChooseRule
 * lets the last threshold that the score reaches win. Read also needs the catalogue, as the
 * position of a rate in its list is the number of the group it draws from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/DealingTable.h"

namespace {

using Outcome = DealingTableRead::Outcome;

// Five groups with one shape each, as the built-in table needs.
BP_BlockPatternGroup FullCatalogue() {
  BP_BlockPatternGroup catalogue;
  catalogue.listBlockGroup.resize(5);
  for (ListGroup& group : catalogue.listBlockGroup) group.patterns = {"1"};
  return catalogue;
}

// ChooseRule returns a position in table order, so the table must have at least one entry. Going
// through it compares the rates themselves and not just an index.
std::string RatesFor(const DealingTable& table, int score) {
  const int a = table.ChooseRule(score);
  return table.dictScoreGroup[static_cast<std::size_t>(a)].second;
}

TEST(DealingTable, BuiltInTableByScore) {
  const DealingTable table = DealingTable::BuiltIn();
  // The cases sit on and just beside the thresholds: 29 is still below 30, while 30 itself counts
  // as reached. The extreme integers would expose arithmetic that overflows.
  const std::pair<int, const char*> cases[] = {
      {0, "1"},
      {29, "1"},
      {30, "0.67:0.33"},
      {59, "0.67:0.33"},
      {60, "0.33:0.67"},
      {90, "0.33:0.33:0.33"},
      {149, "0.25:0.25:0.25:0.25"},
      {150, "0.2:0.2:0.2:0.2:0.2"},
      {151, "0.2:0.2:0.2:0.2:0.2"},
      {100000, "0.2:0.2:0.2:0.2:0.2"},
      {INT_MAX, "0.2:0.2:0.2:0.2:0.2"},
      {-1, "1"},  // a negative score reaches no threshold: the first entry
      {INT_MIN, "1"},
  };
  for (const auto& [score, rates] : cases) {
    SCOPED_TRACE(score);
    EXPECT_EQ(RatesFor(table, score), rates);
  }
}

TEST(DealingTable, StoredFormOfTheBuiltInTableReadsAsTheBuiltInTable) {
  const BP_BlockPatternGroup catalogue = FullCatalogue();
  const DealingTableRead read =
      DealingTable::Read(R"({"0":"1","30":"0.67:0.33","60":"0.33:0.67","90":"0.33:0.33:0.33",)"
                         R"("120":"0.25:0.25:0.25:0.25","150":"0.2:0.2:0.2:0.2:0.2"})",
                         &catalogue);
  ASSERT_EQ(read.outcome, Outcome::Accepted) << read.error;
  // Both lists are compared because they describe the same entries: one holds the thresholds as
  // numbers, the other the key texts with their rates.
  EXPECT_EQ(read.table.scoreTarget, DealingTable::BuiltIn().scoreTarget);
  EXPECT_EQ(read.table.dictScoreGroup, DealingTable::BuiltIn().dictScoreGroup);
}

TEST(DealingTable, TableOrderDecidesNotTheLargestThreshold) {
  const BP_BlockPatternGroup catalogue = FullCatalogue();
  const DealingTableRead read = DealingTable::Read(R"({"100":"1","0":"0.33:0.67"})", &catalogue);
  ASSERT_EQ(read.outcome, Outcome::Accepted) << read.error;
  EXPECT_EQ(read.table.scoreTarget, (std::vector<int>{100, 0}));
  // 120 reaches 100 and 0. The rule for 0 comes later in the text and wins, although 100 is the
  // closer threshold.
  EXPECT_EQ(RatesFor(read.table, 120), "0.33:0.67");
  EXPECT_EQ(RatesFor(read.table, 50), "0.33:0.67");
  EXPECT_EQ(RatesFor(read.table, -5), "1");
  // Find takes the whole key text, so "10" does not match "100". The null check is an ASSERT
  // because the next line dereferences the result.
  ASSERT_NE(read.table.Find("100"), nullptr);
  EXPECT_EQ(*read.table.Find("100"), "1");
  EXPECT_EQ(read.table.Find("10"), nullptr);
}

TEST(DealingTable, NumbersStandForTheirDecimalText) {
  const BP_BlockPatternGroup catalogue = FullCatalogue();
  const DealingTableRead read =
      DealingTable::Read(R"({"0":1, "-20":0.5, "40":"0.5:0.5"})", &catalogue);
  ASSERT_EQ(read.outcome, Outcome::Accepted) << read.error;
  EXPECT_EQ(read.table.scoreTarget, (std::vector<int>{0, -20, 40}));
  EXPECT_EQ(RatesFor(read.table, 0), "0.5");  // -20 comes later in table order
  EXPECT_EQ(*read.table.Find("0"), "1");
  EXPECT_EQ(*read.table.Find("-20"), "0.5");
}

TEST(DealingTable, EmptyOrUnreadableTextIsNoTable) {
  const BP_BlockPatternGroup catalogue = FullCatalogue();
  EXPECT_EQ(DealingTable::Read("", &catalogue).outcome, Outcome::Empty);
  // The list mixes valid JSON that is not an object, an object that is not closed, and an object
  // followed by more text. All of them share one outcome, which differs from Refused.
  for (const char* text :
       {"not json", "[1]", R"("0")", "3", "null", R"({"0":"1")", "{\"0\":\"1\"} x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DealingTable::Read(text, &catalogue).outcome, Outcome::NotAnObject);
  }
}

// A stored table that breaks the limits is refused as a whole: nothing of it is kept.
TEST(DealingTable, RefusesTablesThatBreakTheLimits) {
  BP_BlockPatternGroup catalogue = FullCatalogue();
  // Empties group 3 for the last case. The other cases name groups 0 and 1 at most, so this does
  // not affect them.
  catalogue.listBlockGroup[3].patterns.clear();
  // 65 levels: one past the JSON bound, refused before its members are read.
  const std::string deep = "{\"0\":" + std::string(64, '[') + std::string(64, ']') + "}";
  // A key must be the plain decimal form of an int, so a threshold has one spelling: "030", "+3",
  // "-0" and " 3" are refused even though a lenient reader would take them as numbers. Rates are
  // split at each colon, so "1:" ends in an empty rate, and that is refused too. One bad entry is
  // enough to refuse the table, even after a good one.
  const std::pair<const char*, const char*> cases[] = {
      {"{}", "no members"},
      {deep.c_str(), "nested deeper than 64 levels"},
      {R"({"030":"1"})", "\"030\""},
      {R"({"+3":"1"})", "\"+3\""},
      {R"({"-0":"1"})", "\"-0\""},
      {R"({"3.0":"1"})", "\"3.0\""},
      {R"({" 3":"1"})", "\" 3\""},
      {R"({"":"1"})", "\"\""},
      {R"({"x":"1"})", "\"x\""},
      {R"({"99999999999":"1"})", "\"99999999999\""},
      {R"({"0":"1","30":true})", "neither a string nor a number"},
      {R"({"0":null})", "neither a string nor a number"},
      {R"({"0":[1]})", "neither a string nor a number"},
      {R"({"0":{"a":1}})", "neither a string nor a number"},
      {R"({"0":"a"})", "rate \"a\""},
      {R"({"0":""})", "rate \"\""},
      {R"({"0":"1:"})", "rate \"\""},
      {R"({"0":"1,5"})", "rate \"1,5\""},
      {R"({"0":"0.5: 0.5"})", "rate \" 0.5\""},
      {R"({"0":1e300})", "rate \"1e+300\""},
      {R"({"0":"0.25:0.25:0.25:0.25"})", "group 3, which is empty"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const DealingTableRead read = DealingTable::Read(text, &catalogue);
    EXPECT_EQ(read.outcome, Outcome::Refused);
    EXPECT_NE(read.error.find(reason), std::string::npos) << read.error;
    // A refused table has no entries, so the outcome must be checked before a rule is chosen from
    // it.
    EXPECT_TRUE(read.table.scoreTarget.empty());
    EXPECT_TRUE(read.table.dictScoreGroup.empty());
  }
}

TEST(DealingTable, RateListsMayOnlyNameGroupsTheCatalogueHas) {
  const BP_BlockPatternGroup catalogue = FullCatalogue();
  DealingTableRead read =
      DealingTable::Read(R"({"0":"1","30":"0.2:0.2:0.2:0.2:0.2:0"})", &catalogue);
  EXPECT_EQ(read.outcome, Outcome::Refused);
  EXPECT_NE(read.error.find("group 5, which the catalogue does not have"), std::string::npos)
      << read.error;

  // Without a catalogue there is not even a group 0, so a table with the shortest rate list is
  // refused as well.
  read = DealingTable::Read(R"({"0":"1"})", nullptr);
  EXPECT_EQ(read.outcome, Outcome::Refused);
  EXPECT_NE(read.error.find("group 0, which the catalogue does not have"), std::string::npos)
      << read.error;
}

}  // namespace
