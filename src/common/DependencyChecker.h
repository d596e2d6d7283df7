#pragma once

#include <functional>

#include "common/Context.h"

// The remote services' dependency check and fix, as the vendor's SDK offers them. The stand-in
// answers from a setting (`--remote-deps`): every check succeeds, the first fails and a fix
// mends it, or nothing ever succeeds. Answers arrive on the main thread in the next frame.
class DependencyChecker {
 public:
  enum class Mode { Ok, Fixable, Unavailable };

  explicit DependencyChecker(Mode mode = Mode::Ok) : _mode(mode) {}
  virtual ~DependencyChecker() = default;

  virtual void CheckDependencies(std::function<void(DependencyStatus)> done);
  virtual void FixDependencies(std::function<void()> done);

  static const char* StatusName(DependencyStatus status);
  Mode mode() const { return _mode; }
  int checks() const { return _checks; }

 private:
  Mode _mode;
  bool _fixed = false;
  int _checks = 0;
};
