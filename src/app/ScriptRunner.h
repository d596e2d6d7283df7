#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HeadlessBackend.h"
#include "engine/Math.h"

// Runs a headless session from a script: one command per line, "#" comments and blank lines
// ignored. The commands are the project's automation interface (tests, bug reports as seed +
// script, balancing); the README lists them. Errors name the line and end the run.
class ScriptRunner {
 public:
  enum class Outcome { Continue, Quit, Error };

  ScriptRunner(engine::HeadlessBackend& backend, std::ostream& out, std::ostream& err);

  // Runs every line; at the end of the script the session quits as with `quit`.
  // Returns the exit code: 0, or 2 after an error.
  int Run(std::istream& script);
  Outcome RunLine(std::string_view line, int lineNumber);

  // What `crash` does: by default the process ends at once, with no quit event and no flush.
  std::function<void()> onCrash;

 private:
  bool Fail(int lineNumber, const std::string& message);
  bool Drag(int slot, int row, int col, std::string& error);
  bool Click(const std::string& name, std::string& error);
  int AutoPlay(int drops);
  void PointerAtWorld(engine::Vector3 world, int kind);

  engine::HeadlessBackend& _backend;
  std::ostream& _out;
  std::ostream& _err;
  std::vector<std::string_view> _words;  // reused for every line
};
