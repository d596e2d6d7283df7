#pragma once

class ShellSession;

// The one table of service slots above the engine. The program fills it at start by making a
// ShellSession; each test makes its own, so that no test sees another's services. Nothing else
// in the shell or the game has static storage: every other state lives in objects that the
// program, a session or a scene owns.
class Services {
 public:
  // The current session; a wiring fault (engine/Expect.h) when none was made.
  static ShellSession& Shell();
  // The current session, or none.
  static ShellSession* TryShell() { return _shell; }

 private:
  friend class ShellSession;
  static inline ShellSession* _shell = nullptr;
};
