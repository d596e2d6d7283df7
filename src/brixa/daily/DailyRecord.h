#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brixa/daily/DailyDate.h"

// What the player has done in the daily challenge: every day with at least one finished game and
// that day's best score. Days are only ever added, never dropped, so a clock set back or forward
// loses nothing: a day far in the past or the future simply sits in the record.
//
// Stored text: "daily 1" then one " YYYYMMDD:BEST" per day, days ascending, e.g.
// "daily 1 20261224:340 20261225:120". Anything else is refused whole.
class DailyRecord {
 public:
  struct Day {
    std::int32_t date = 0;  // YYYYMMDD
    int best = 0;
    friend bool operator==(const Day&, const Day&) = default;
  };

  // A record holds at most this many days (more than a lifetime of daily play).
  static constexpr std::size_t kMaxDays = 40000;
  static constexpr int kCalendarDays = 30;

  // Reads a stored text; "" is an empty record. On a refusal the record is left empty and
  // `error` says why.
  bool Read(std::string_view text, std::string& error);
  void Write(std::string& out) const;

  // A finished game of that day: the day counts as played and keeps the best score. True when
  // the score is that day's new best (the first game of a day always is).
  bool RecordGame(DailyDate date, int score);

  // That day's best, or -1 when it was not played.
  int Best(DailyDate date) const;
  int DaysPlayed() const { return static_cast<int>(_days.size()); }
  // Days in a row played up to today; a streak still counts while today is not played yet and
  // yesterday was.
  int Streak(DailyDate today) const;
  // The best of each of the last 30 days, the oldest first and today last; -1 for a day not
  // played.
  void Calendar(DailyDate today, std::vector<int>& out) const;

  const std::vector<Day>& days() const { return _days; }

 private:
  std::vector<Day> _days;  // ascending by date, one entry per day
};
