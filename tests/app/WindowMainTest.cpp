// The window program's first check: without a display it says so and stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/CommandLine.h"

#ifdef BRIXA_HAVE_SDL
#include "app/WindowMain.h"

namespace {
// Unsets an environment variable for the life of the object.
class Unset {
 public:
  explicit Unset(const char* name) : _name(name) {
    if (const char* v = std::getenv(name)) _old = v;
    unsetenv(name);
  }
  ~Unset() {
    if (_old) setenv(_name, _old->c_str(), 1);
  }
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};
}  // namespace

TEST(WindowMain, WithoutADisplayExitsWithOneLineSayingSo) {
  const Unset x11("DISPLAY");
  const Unset wayland("WAYLAND_DISPLAY");
  const Unset driver("SDL_VIDEODRIVER");
  testing::internal::CaptureStderr();
  const int code = RunWindow(AppOptions{});
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(printed.find("no display"), std::string::npos) << printed;
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
}
#endif
