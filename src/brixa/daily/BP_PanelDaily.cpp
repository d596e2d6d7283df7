/*
 * Turns a daily record into label texts: the date, the day's best, the totals and a calendar of
 * small cells. Refresh takes the record from the board's session when there is a board and from
 * storage otherwise, then puts one and the same date to each query so that the numbers agree. A
 * label that is not set is skipped.
 */
#include "brixa/daily/BP_PanelDaily.h"

#include <string>
#include <vector>

#include "brixa/board/BP_GameController.h"
#include "brixa/daily/DailyClock.h"
#include "brixa/daily/DailyStore.h"

namespace {

constexpr const char* kMonths[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

void Set(const engine::Ref<engine::TextLabel>& label, const std::string& text) {
  if (engine::TextLabel* l = label.Get()) l->SetText(text);
}

// A best for a small cell, at most four characters: 999, 1.2K, 12K, 123K, 1.2M, 12M.
std::string Short(int best) {
  if (best < 1000) return std::to_string(best);
  auto scaled = [best](int unit, const char* suffix) {
    if (best / unit < 10) {
      // 1234 gives 1 and 1234 / 100 % 10 = 2, so 1.2K. Digits are cut, not rounded: 9999 stays
      // 9.9K and does not grow to a fifth character.
      return std::to_string(best / unit) + "." + std::to_string(best / (unit / 10) % 10) + suffix;
    }
    return std::to_string(best / unit) + suffix;
  };
  if (best < 1000000) return scaled(1000, "K");
  if (best < 1000000000) return scaled(1000000, "M");
  return std::to_string(best / 1000000000) + "G";
}

}  // namespace

void BP_PanelDaily::Refresh() {
  BP_GameController* board = BP_GameController::Instance();
  DailyRecord stored;
  // `stored` is declared outside the expression so that the reference stays valid to the end of
  // the function.
  const DailyRecord& record =
      board != nullptr ? board->session.Record() : (stored = DailyStore::ReadRecord(), stored);
  const DailyDate today = DailyClock::Today();

  Set(textDate, std::to_string(today.day) + " " + kMonths[today.month - 1] + " " +
                    std::to_string(today.year));
  const int best = record.Best(today);
  // -1 means not played; a played day with a score of 0 still shows 0.
  Set(textBest, best < 0 ? "-" : std::to_string(best));
  Set(textDays, std::to_string(record.DaysPlayed()));
  Set(textStreak, std::to_string(record.Streak(today)));

  std::vector<int> calendar;
  record.Calendar(today, calendar);
  for (int i = 0; i < kDays; ++i) {
    const Day& day = days[static_cast<std::size_t>(i)];
    const int value = calendar[static_cast<std::size_t>(i)];
    // Same order as Calendar: i = 0 is 29 days back, i = 29 is today.
    const DailyDate date = today.Plus(i - (kDays - 1));
    if (engine::TextLabel* l = day.date.Get()) l->SetText(std::to_string(date.day));
    if (engine::TextLabel* l = day.best.Get()) l->SetText(value < 0 ? "" : Short(value));
    if (paintDay != nullptr) {
      paintDay(day.face.Get(), day.date.Get(), day.best.Get(), value >= 0, i == kDays - 1);
    }
  }
}
