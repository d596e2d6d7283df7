#pragma once

#include <optional>

#include "brixa/daily/DailyDate.h"

// What the daily challenge counts as today: the device's local calendar date, unless a date was
// set (the --date option, the `date` script command) so that a test can play yesterday and
// tomorrow. The date set is kept by the current session. Main thread only.
class DailyClock {
 public:
  static DailyDate Today();
  // A fixed date from now on; none goes back to the device's clock.
  static void Set(std::optional<DailyDate> date);
  static bool IsSet();
};
