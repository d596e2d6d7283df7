/*
 * Decides which day counts as today: the date held by the session's setting if there is one, else
 * the device's date. The reads accept a missing session and fall back to the device.
 */
#include "brixa/daily/DailyClock.h"

#include "common/Services.h"
#include "common/ShellSession.h"

namespace {
struct DailyClockSetting {
  std::optional<DailyDate> date;
};
// Without a session (a tool, a test of dates alone) nothing was set.
const std::optional<DailyDate>* SetDate() {
  ShellSession* shell = Services::TryShell();
  return shell != nullptr ? &shell->Service<DailyClockSetting>().date : nullptr;
}
}  // namespace

DailyDate DailyClock::Today() {
  const std::optional<DailyDate>* set = SetDate();
  return set != nullptr && set->has_value() ? **set : DailyDate::Today();
}

bool DailyClock::IsSet() {
  const std::optional<DailyDate>* set = SetDate();
  return set != nullptr && set->has_value();
}

void DailyClock::Set(std::optional<DailyDate> date) {
  // Unlike the reads, this has no branch for a missing session, so set a date once one exists.
  Services::Shell().Service<DailyClockSetting>().date = date;
}
