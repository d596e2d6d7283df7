#pragma once

#include <string_view>

namespace engine {

// The check for wiring faults: a reference the code requires that the scene did not give, a
// behaviour that a template carries but that cannot copy itself, an object given to a pool
// that did not make it. These are mistakes in our own code or scene building, never in
// outside data (which is checked, logged and replaced by defaults where it is read).
//
//   if (!ENGINE_EXPECT(templateObject != nullptr, "Pool of '" + name + "' has no template"))
//     return nullptr;
//
// A debug build stops at once with the message (and where it was raised), so the fault is
// found where it happens. A release build logs the message as an error and the check yields
// false, so that the caller takes its safe path and the game goes on. The message is built
// only when the check fails; it should name the object at fault.
class Expect {
 public:
  // Reports a failed check; returns false when the program goes on (release builds).
  static bool Fail(std::string_view message, const char* file, int line);

  // Whether a failed check stops the program: on in debug builds, off in release builds.
  // Tests of the release path turn it off for a while.
  static bool StopsOnFault();
  static void SetStopOnFault(bool stop);
};

}  // namespace engine

// True when the condition holds; otherwise reports the fault (see Expect) and yields false.
#define ENGINE_EXPECT(condition, message) \
  (static_cast<bool>(condition) || ::engine::Expect::Fail((message), __FILE__, __LINE__))
