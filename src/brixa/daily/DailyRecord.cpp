/*
 * Keeps the played days in a vector sorted by date, one entry a day, and converts it to and from
 * its stored text. Read enforces that order and RecordGame preserves it, because the lookups are
 * binary searches. Best is the basis of Streak and Calendar, with -1 standing for a day not
 * played.
 */
#include "brixa/daily/DailyRecord.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

constexpr std::string_view kHeader = "daily 1";

bool ReadInt(std::string_view text, std::int64_t& value) {
  // Ten digits fit in 64 bits, so a best of 9999999999 is parsed here and refused by the caller's
  // INT_MAX check. Testing for digits rules out the minus sign that from_chars would take.
  if (text.empty() || text.size() > 10) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

bool DailyRecord::Read(std::string_view text, std::string& error) {
  _days.clear();
  if (text.empty()) return true;
  auto refuse = [&](std::string message) {
    _days.clear();
    error = std::move(message);
    return false;
  };
  if (text.substr(0, kHeader.size()) != kHeader)
    return refuse("it does not start with \"daily 1\"");
  text.remove_prefix(kHeader.size());
  std::int32_t last = 0;
  while (!text.empty()) {
    // This also refuses a header such as "daily 10". A doubled or trailing space gives an empty
    // entry, which fails for want of a colon.
    if (text.front() != ' ') return refuse("days must be separated by one space");
    text.remove_prefix(1);
    // For the last entry find returns npos, which min turns into the remaining length.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view entry = text.substr(0, end);
    text.remove_prefix(end);
    const std::size_t colon = entry.find(':');
    std::int64_t number = 0;
    std::int64_t best = 0;
    if (colon == std::string_view::npos || !ReadInt(entry.substr(0, colon), number) ||
        !ReadInt(entry.substr(colon + 1), best)) {
      return refuse("day " + std::to_string(_days.size() + 1) + " is not YYYYMMDD:BEST");
    }
    if (!DailyDate::FromNumber(number)) {
      return refuse("day " + std::to_string(_days.size() + 1) + " is not a calendar date");
    }
    if (best > INT_MAX) return refuse("a best score is too large");
    const auto date = static_cast<std::int32_t>(number);
    // Equal dates are refused too, so a day cannot appear twice.
    if (date <= last) return refuse("the days are not in ascending order");
    if (_days.size() >= kMaxDays) return refuse("it holds too many days");
    last = date;
    _days.push_back({date, static_cast<int>(best)});
  }
  return true;
}

void DailyRecord::Write(std::string& out) const {
  out.assign(kHeader);
  for (const Day& day : _days) {
    out += ' ';
    out += std::to_string(day.date);
    out += ':';
    out += std::to_string(day.best);
  }
}

bool DailyRecord::RecordGame(DailyDate date, int score) {
  // A negative score would read as not played.
  if (score < 0) score = 0;
  const std::int32_t number = date.Number();
  auto at = std::lower_bound(_days.begin(), _days.end(), number,
                             [](const Day& d, std::int32_t n) { return d.date < n; });
  if (at != _days.end() && at->date == number) {
    // Equalling the best is not a new best.
    if (score <= at->best) return false;
    at->best = score;
    return true;
  }
  if (_days.size() >= kMaxDays) _days.erase(_days.begin());  // the oldest day makes room
  // Erasing invalidates the iterator and shifts the positions, so the place is looked up again.
  at = std::lower_bound(_days.begin(), _days.end(), number,
                        [](const Day& d, std::int32_t n) { return d.date < n; });
  _days.insert(at, {number, score});
  return true;
}

int DailyRecord::Best(DailyDate date) const {
  const std::int32_t number = date.Number();
  const auto at = std::lower_bound(_days.begin(), _days.end(), number,
                                   [](const Day& d, std::int32_t n) { return d.date < n; });
  return at != _days.end() && at->date == number ? at->best : -1;
}

int DailyRecord::Streak(DailyDate today) const {
  DailyDate day = today;
  // With the 24th and 25th played and today the 26th still open, counting starts at the 25th and
  // gives 2. If yesterday was not played either, the result is 0.
  if (Best(day) < 0) day = today.Plus(-1);
  int streak = 0;
  while (Best(day) >= 0) {
    ++streak;
    // Plus stays put on the first day; without the test below the loop would not end.
    const DailyDate before = day.Plus(-1);
    if (before == day) break;  // the first day of the calendar
    day = before;
  }
  return streak;
}

void DailyRecord::Calendar(DailyDate today, std::vector<int>& out) const {
  out.clear();
  for (int back = kCalendarDays - 1; back >= 0; --back) out.push_back(Best(today.Plus(-back)));
}
