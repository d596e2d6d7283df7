/*
 * Converts dates between three forms: year, month and day; the number YYYYMMDD; and a count of
 * days since 1970-01-01. Parse and FromNumber let through real calendar days in range, and Plus
 * does its arithmetic on the day count, so month ends and leap years need no special case there.
 * DailySeed mixes the number form into a seed.
 */
#include "brixa/daily/DailyDate.h"

#include <ctime>

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool Valid(int y, int m, int d) {
  return y >= DailyDate::kFirstYear && y <= DailyDate::kLastYear && m >= 1 && m <= 12 && d >= 1 &&
         d <= DaysInMonth(y, m);
}

// Days from 1970-01-01 to a civil date, and back (the well-known era arithmetic on 400-year
// cycles of 146097 days).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day at its very end. 1970-01-01 becomes
  // year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp is 0 for March and 11 for February; January and February belong to the next civil year,
  // hence the 1 added below.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Returns -1 at the first character that is not a digit. The caller must have checked that the
// range lies inside the text.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

std::optional<DailyDate> DailyDate::Parse(std::string_view text) {
  // The length is tested first, which keeps the indexes here and in Digits inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = Digits(text, 0, 4);
  const int m = Digits(text, 5, 2);
  const int d = Digits(text, 8, 2);
  if (y < 0 || m < 0 || d < 0 || !Valid(y, m, d)) return std::nullopt;
  return DailyDate{y, m, d};
}

std::optional<DailyDate> DailyDate::FromNumber(std::int64_t n) {
  // The upper bound also makes the narrowing to int below lossless. 20261225 splits into 2026, 12
  // and 25; 20261301 is refused for its month 13.
  if (n < 0 || n > 99991231) return std::nullopt;
  const int y = static_cast<int>(n / 10000);
  const int m = static_cast<int>(n / 100 % 100);
  const int d = static_cast<int>(n % 100);
  if (!Valid(y, m, d)) return std::nullopt;
  return DailyDate{y, m, d};
}

std::optional<DailyDate> DailyDate::FromDayIndex(std::int64_t index) {
  static const std::int64_t kLast = DaysFromCivil(kLastYear, 12, 31);
  if (index < 0 || index > kLast) return std::nullopt;
  DailyDate date;
  CivilFromDays(index, date.year, date.month, date.day);
  return date;
}

DailyDate DailyDate::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A clock that cannot be read, or that lies outside the range, counts as 1970-01-01.
  if (localtime_r(&now, &local) == nullptr) return DailyDate{};
  const std::optional<DailyDate> today =
      FromNumber(static_cast<std::int64_t>(local.tm_year + 1900) * 10000 +
                 (local.tm_mon + 1) * 100 + local.tm_mday);
  return today.value_or(DailyDate{});
}

std::int64_t DailyDate::DayIndex() const { return DaysFromCivil(year, month, day); }

std::string DailyDate::Text() const {
  char text[11];
  const int n = Number();
  const int y = n / 10000;
  text[0] = static_cast<char>('0' + y / 1000);
  text[1] = static_cast<char>('0' + y / 100 % 10);
  text[2] = static_cast<char>('0' + y / 10 % 10);
  text[3] = static_cast<char>('0' + y % 10);
  text[4] = '-';
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  text[7] = '-';
  text[8] = static_cast<char>('0' + day / 10);
  text[9] = static_cast<char>('0' + day % 10);
  text[10] = '\0';
  return text;
}

DailyDate DailyDate::Plus(std::int64_t days) const {
  static const std::int64_t kLast = DaysFromCivil(kLastYear, 12, 31);
  std::int64_t index = DayIndex() + days;
  // Clamping guarantees that FromDayIndex has a value to dereference. It also makes Plus(-1) on
  // 1970-01-01 return the same day, which DailyRecord::Streak relies on to stop.
  if (index < 0) index = 0;
  if (index > kLast) index = kLast;
  return *FromDayIndex(index);
}

std::uint32_t DailySeed(std::int32_t yyyymmdd) {
  // Each step can be undone (the multipliers are odd), so two different dates cannot share a seed.
  std::uint32_t h = static_cast<std::uint32_t>(yyyymmdd) ^ 0x62726978u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
