/*
 * Decides whether and when a failed load is repeated. Failed checks the limit, takes the wait from
 * NextWait, counts the reload and starts the routine on the owner; IEReload then waits and loads.
 * If that load fails too, its completion has to call Failed again to continue the chain.
 */
#include "common/ads/AdReload.h"

#include <algorithm>
#include <utility>

#include "common/Analytics.h"
#include "engine/Log.h"

AdReload::AdReload(engine::Behaviour& owner, Rule rule, std::function<void()> load)
    : _owner(owner),
      _rule(rule),
      _routine([this, load = std::move(load)](float wait) { return IEReload(wait, load); }) {}

AdReload::AdReload(engine::Behaviour& owner, Rule rule,
                   std::function<engine::Routine(float)> routine)
    : _owner(owner), _rule(rule), _routine(std::move(routine)) {}

void AdReload::Failed() {
  // With a limit of 5, failures one to five each schedule a reload and the sixth gives up.
  if (_rule.limit >= 0 && requests >= _rule.limit) {
    if (_rule.giveUp != nullptr) {
      engine::Log::Diagnostic(_rule.giveUp);
      Analytics::LogEvent(_rule.giveUp);
    }
    return;
  }
  // Taken before the count goes up, because NextWait already adds one for the coming reload.
  const float wait = NextWait();
  // A format that never gives up stops counting where the wait stops growing.
  if (_rule.limit >= 0 || requests < 64) ++requests;
  _owner.StartRoutine(_routine(wait));
}

float AdReload::NextWait() const {
  // With 2 reloads counted and 15 seconds, k is 3 and the Linear wait is 45 seconds.
  const int k = requests + 1;
  switch (_rule.growth) {
    case Growth::Linear:
      return static_cast<float>(k) * _rule.seconds;
    case Growth::Fixed:
      return _rule.seconds;
    case Growth::Doubling: {
      float wait = _rule.seconds;
      // From 2 seconds with a maximum of 60, k = 4 doubles three times to 16; k = 6 reaches 64 and
      // is cut to 60. Stopping at the maximum also keeps a large k from overflowing the float.
      for (int i = 1; i < k && wait < _rule.maxSeconds; ++i) wait *= 2.0f;
      return std::min(wait, _rule.maxSeconds);
    }
  }
  return _rule.seconds;
}

// `load` is taken by value so that the coroutine has its own copy after the wait, when the
// caller's argument is gone.
engine::Routine AdReload::IEReload(float wait, std::function<void()> load) const {
  co_await engine::WaitForSecondsRealtime(wait);
  if (_rule.reloadLine != nullptr) engine::Log::Diagnostic(_rule.reloadLine);
  load();
}
