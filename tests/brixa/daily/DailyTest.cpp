/*
 * Checks the daily game's dates, seeds and per-day scores with literal values, without a scene or
 * engine fixture. Dates enter as text and are parsed into day values; those key the scores in a
 * record, from which the best, the streak and the calendar are read. The record is also written to
 * one line of text and read back, and malformed lines must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixa/daily/DailyDate.h"
#include "brixa/daily/DailyRecord.h"

namespace {

// Dereferences the parse result unchecked, so pass only text that is a real day in range.
DailyDate D(const char* text) { return *DailyDate::Parse(text); }

// The same numbers are checked by the web page's copy of the function: change both or neither.
TEST(DailySeedTest, IsAFixedFunctionOfTheDate) {
  // The date is packed as year * 10000 + month * 100 + day: 20261224 is 2026-12-24.
  struct Case {
    std::int32_t date;
    std::uint32_t seed;
  };
  for (const Case& c :
       {Case{19700101, 0x9116583Au}, Case{20261224, 0x5ACA21ADu}, Case{20261225, 0xA583ABF1u},
        Case{20261226, 0xEA450785u}, Case{20270101, 0x8DA0A17Eu}, Case{99991231, 0x67F62D4Cu}}) {
    EXPECT_EQ(DailySeed(c.date), c.seed) << c.date;
  }
}

TEST(DailyDateTest, ReadsOnlyRealDaysInRange) {
  for (const char* good : {"2026-12-25", "2024-02-29", "1970-01-01", "9999-12-31"}) {
    const auto date = DailyDate::Parse(good);
    ASSERT_TRUE(date) << good;
    EXPECT_EQ(date->Text(), good);
  }
  // Besides impossible days, this holds the format strict: two-digit months, dashes, no leading
  // space and no stray character.
  for (const char* bad : {"2025-02-29", "2026-13-01", "2026-00-10", "2026-12-32", "1969-12-31",
                          "2026-1-05", "2026/12/25", " 2026-12-25", "20261225", "", "2026-12-2x"}) {
    EXPECT_FALSE(DailyDate::Parse(bad)) << bad;
  }
}

TEST(DailyDateTest, CountsDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(D("1970-01-01").DayIndex(), 0);
  EXPECT_EQ(D("2024-02-28").Plus(1), D("2024-02-29"));
  EXPECT_EQ(D("2024-02-29").Plus(1), D("2024-03-01"));
  EXPECT_EQ(D("2026-12-31").Plus(1), D("2027-01-01"));
  // 2026 has 365 days, so 365 back is 2026-01-01 and one more is the last day of 2025.
  EXPECT_EQ(D("2027-01-01").Plus(-366), D("2025-12-31"));
  EXPECT_EQ(D("1970-01-01").Plus(-5), D("1970-01-01"));  // held at the first day
  EXPECT_EQ(*DailyDate::FromDayIndex(D("2026-12-25").DayIndex()), D("2026-12-25"));
}

TEST(DailyRecordTest, KeepsEachDaysBestAndCountsTheStreak) {
  DailyRecord record;
  EXPECT_TRUE(record.RecordGame(D("2026-12-23"), 50));
  EXPECT_TRUE(record.RecordGame(D("2026-12-24"), 120));
  EXPECT_FALSE(record.RecordGame(D("2026-12-24"), 80));  // a weaker attempt keeps the best
  EXPECT_TRUE(record.RecordGame(D("2026-12-24"), 140));
  EXPECT_EQ(record.Best(D("2026-12-24")), 140);
  // -1 marks a day without a game, which keeps it apart from a played day with score 0.
  EXPECT_EQ(record.Best(D("2026-12-22")), -1);
  EXPECT_EQ(record.DaysPlayed(), 2);
  // Today not played yet: the streak up to yesterday still stands; a gap ends it.
  EXPECT_EQ(record.Streak(D("2026-12-25")), 2);
  EXPECT_EQ(record.Streak(D("2026-12-24")), 2);
  EXPECT_EQ(record.Streak(D("2026-12-26")), 0);
  record.RecordGame(D("2026-12-25"), 0);  // a score of 0 still plays the day
  EXPECT_EQ(record.Streak(D("2026-12-25")), 3);

  std::vector<int> calendar;
  record.Calendar(D("2026-12-25"), calendar);
  // Thirty days, oldest first, ending at the day passed in: index 29 is 12-25, 28 is 12-24, and 26
  // is 12-22, which was not played.
  ASSERT_EQ(calendar.size(), 30u);
  EXPECT_EQ(calendar[29], 0);
  EXPECT_EQ(calendar[28], 140);
  EXPECT_EQ(calendar[27], 50);
  EXPECT_EQ(calendar[26], -1);
}

TEST(DailyRecordTest, AClockSetBackOrForwardLosesNoDay) {
  DailyRecord record;
  record.RecordGame(D("2026-12-25"), 300);
  record.RecordGame(D("2031-06-01"), 10);  // the clock ran far ahead
  record.RecordGame(D("2019-03-04"), 20);  // and then far back
  record.RecordGame(D("2026-12-26"), 40);
  std::string text;
  record.Write(text);
  // Entries come out in date order, not in the order they were recorded.
  EXPECT_EQ(text, "daily 1 20190304:20 20261225:300 20261226:40 20310601:10");
  DailyRecord again;
  std::string error;
  ASSERT_TRUE(again.Read(text, error)) << error;
  EXPECT_EQ(again.days(), record.days());
  // Counts 12-26 and 12-25; the later 2031 entry does not disturb it.
  EXPECT_EQ(again.Streak(D("2026-12-26")), 2);
}

TEST(DailyRecordTest, RefusesATextThatDoesNotRead) {
  for (const char* bad :
       {"daily 2 20261225:3", "daily 1 20261225", "daily 1 20261225:x", "daily 1  20261225:3",
        "daily 1 20261325:3", "daily 1 20261226:3 20261225:3", "daily 1 20261225:3 20261225:4",
        "daily 1 20261225:99999999999", "daily 1 20261225:-1", "daily 120261225:3", "junk"}) {
    DailyRecord record;
    std::string error;
    EXPECT_FALSE(record.Read(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
    // Holds even where the first entry is valid and the second is out of order or repeated: no
    // part of a refused text is kept.
    EXPECT_EQ(record.DaysPlayed(), 0) << bad;
  }
  // No text at all, or a header without entries, is a valid record with no days.
  DailyRecord empty;
  std::string error;
  EXPECT_TRUE(empty.Read("", error));
  EXPECT_TRUE(empty.Read("daily 1", error));
}

}  // namespace
