#include "engine/Expect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
#ifdef NDEBUG
bool gStop = false;
#else
bool gStop = true;
#endif
}  // namespace

bool Expect::Fail(std::string_view message, const char* file, int line) {
  if (gStop) {
    // Straight to standard error: a log capture or a quiet log must not hide why we stop.
    std::fprintf(stderr, "[fault] %.*s (%s:%d)\n", static_cast<int>(message.size()), message.data(),
                 file, line);
    std::fflush(stderr);
    std::abort();
  }
  Log::Error(message);
  return false;
}

bool Expect::StopsOnFault() { return gStop; }
void Expect::SetStopOnFault(bool stop) { gStop = stop; }

}  // namespace engine
