#include "engine/OpenAddress.h"

#include <cctype>

#include "AddressSchemes.h"
#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In the page the browser is the system's handler: a new tab that gets no hold on this one.
// clang-format off
EM_JS(void, BrixaOpenInBrowser, (const char* address), {
  window.open(UTF8ToString(address), '_blank', 'noopener');
});
// clang-format on
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace engine {

namespace {
std::string gHandler;
std::vector<std::string> gOpened;
#ifndef __EMSCRIPTEN__
std::vector<pid_t> gChildren;
#endif
constexpr std::size_t kMaxAddress = 4096;

using schemes::StartsWithNoCase;

#ifdef __EMSCRIPTEN__
void ReapChildren() {}
#else
// Handlers that have ended are collected so that none lingers as a zombie.
void ReapChildren() {
  for (std::size_t i = 0; i < gChildren.size();) {
    int status = 0;
    const pid_t r = waitpid(gChildren[i], &status, WNOHANG);
    if (r == 0) {
      ++i;
    } else {
      gChildren[i] = gChildren.back();
      gChildren.pop_back();
    }
  }
}
#endif
}  // namespace

bool OpenAddress::IsAllowed(std::string_view address) {
  if (address.empty() || address.size() > kMaxAddress) return false;
  for (const char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;  // no blanks, control bytes or NUL
  }
  return StartsWithNoCase(address, "https://") || StartsWithNoCase(address, "http://") ||
         (StartsWithNoCase(address, "market:") && address.size() > 7);
}

bool OpenAddress::Open(std::string_view address) {
  if (!IsAllowed(address)) {
    Log::Error("OpenAddress: refused \"" + engine::Excerpt(address) +
               "\": only https, http and market addresses are opened");
    return false;
  }
  std::string text(address);
  if (gHandler.empty()) {
    Log::Info("OpenAddress: " + engine::Excerpt(text));
    gOpened.push_back(std::move(text));
    return true;
  }
#ifdef __EMSCRIPTEN__
  BrixaOpenInBrowser(text.c_str());
  gOpened.push_back(std::move(text));
  return true;
#else
  ReapChildren();
  std::string program = gHandler;
  char* argv[] = {program.data(), text.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("OpenAddress: cannot start " + engine::Excerpt(program) + " (error " +
               std::to_string(rc) + ")");
    return false;
  }
  gChildren.push_back(pid);
  gOpened.push_back(std::move(text));
  return true;
#endif
}

void OpenAddress::SetSystemHandler(std::string program) { gHandler = std::move(program); }

const std::vector<std::string>& OpenAddress::Opened() { return gOpened; }

void OpenAddress::Reset() {
  gOpened.clear();
  ReapChildren();
}

}  // namespace engine
