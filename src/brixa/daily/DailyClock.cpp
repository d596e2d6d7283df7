#include "brixa/daily/DailyClock.h"

#include "engine/Engine.h"

struct DailyClockReset {
  static void Reset() { DailyClock::_set.reset(); }
};

namespace {
// A fresh process reads the device's clock.
[[maybe_unused]] const bool gResetHookAdded =
    (engine::Engine::AddResetHook(&DailyClockReset::Reset), true);
}  // namespace

DailyDate DailyClock::Today() { return _set ? *_set : DailyDate::Today(); }

void DailyClock::Set(std::optional<DailyDate> date) { _set = date; }
