#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A day of the local calendar, as the daily challenge counts days: a proleptic Gregorian date
// from 1970-01-01 to 9999-12-31.
struct DailyDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  friend bool operator==(const DailyDate&, const DailyDate&) = default;

  // "YYYY-MM-DD" with exactly those digits and a real calendar day in range; none otherwise.
  static std::optional<DailyDate> Parse(std::string_view text);
  // YYYYMMDD as a number (20261225); none when it is not a day in range.
  static std::optional<DailyDate> FromNumber(std::int64_t yyyymmdd);
  // Days since 1970-01-01 (that day is 0); none outside the range.
  static std::optional<DailyDate> FromDayIndex(std::int64_t index);
  // Today on the device's local clock.
  static DailyDate Today();

  std::int32_t Number() const { return year * 10000 + month * 100 + day; }
  std::int64_t DayIndex() const;
  std::string Text() const;  // "YYYY-MM-DD"
  // The day `days` later (earlier when negative), held at the ends of the range.
  DailyDate Plus(std::int64_t days) const;

  static constexpr int kFirstYear = 1970;
  static constexpr int kLastYear = 9999;
};

// The seed of a day's deal: a function of the number YYYYMMDD alone, so that every player
// gets the same pieces in the same order on the same day, on every platform. All arithmetic
// is on unsigned 32-bit words, wrapping (JavaScript: Math.imul and >>> 0):
//
//   h = YYYYMMDD xor 0x62726978
//   h = h xor (h >> 16);  h = h * 0x7FEB352D
//   h = h xor (h >> 15);  h = h * 0x846CA68B
//   h = h xor (h >> 16)
//
// 2026-12-25 gives 0xA583ABF1 (see the table test). The seed drives its own random source,
// never the process-wide one.
std::uint32_t DailySeed(std::int32_t yyyymmdd);
