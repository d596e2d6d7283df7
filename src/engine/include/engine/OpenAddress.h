#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens an address with the system's handler (a store page, a web page). Only https, http
// and market addresses are opened; anything else is refused with a log line. The handler is
// started directly with the address as its one argument, never through a shell; its own
// output goes nowhere, and a handler that ends in failure is reported in one error line.
class OpenAddress {
 public:
  // True when the address was handed on (or, without a system handler, recorded).
  static bool Open(std::string_view address);
  static bool IsAllowed(std::string_view address);

  // Without a system handler (headless, tests: the default) addresses are only recorded. The
  // window program names the handler: "xdg-open" on the desktop, found on the PATH.
  static void SetSystemHandler(std::string program);
  // Every address accepted so far in this process, oldest first.
  static const std::vector<std::string>& Opened();
  static void Reset();
  // Collects the handlers that have ended (the engine calls it every frame).
  static void Poll();
};

}  // namespace engine
