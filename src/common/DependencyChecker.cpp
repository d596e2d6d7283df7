/*
 * Answers dependency checks and fixes from the configured mode, posting each callback to the
 * engine so that it never runs inside the call itself.
 */
#include "common/DependencyChecker.h"

#include <utility>

#include "engine/Engine.h"

void DependencyChecker::CheckDependencies(std::function<void(DependencyStatus)> done) {
  ++_checks;
  // Settled before posting, so a fix made while the answer is queued does not change it.
  const bool ok = _mode == Mode::Ok || (_mode == Mode::Fixable && _fixed);
  engine::Engine::Post([ok, done = std::move(done)] {
    if (done) done(ok ? DependencyStatus::Available : DependencyStatus::Unavailable);
  });
}

void DependencyChecker::FixDependencies(std::function<void()> done) {
  if (_mode == Mode::Fixable) _fixed = true;
  // Completion is reported even when nothing was fixed, so the caller must check again.
  engine::Engine::Post([done = std::move(done)] {
    if (done) done();
  });
}

const char* DependencyChecker::StatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::NotChecked:
      return "NotChecked";
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Unavailable:
      return "Unavailable";
  }
  return "Unknown";
}
