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
#include <fcntl.h>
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
// A handler started and not yet seen to end, with what it was asked to open.
struct Child {
  pid_t pid;
  std::string program;
  std::string address;
};
std::vector<Child> gChildren;
#endif
constexpr std::size_t kMaxAddress = 4096;

using schemes::StartsWithNoCase;

#ifdef __EMSCRIPTEN__
void ReapChildren() {}
#else
// Handlers that have ended are collected so that none lingers as a zombie; one that failed
// says so in one error line (its own output went nowhere).
void ReapChildren() {
  for (std::size_t i = 0; i < gChildren.size();) {
    int status = 0;
    const pid_t r = waitpid(gChildren[i].pid, &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      const std::string how =
          WIFEXITED(status)
              ? "exit " + std::to_string(WEXITSTATUS(status))
              : "signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      Log::Error("OpenAddress: " + engine::Excerpt(gChildren[i].program) + " could not open \"" +
                 engine::Excerpt(gChildren[i].address) + "\" (" + how + ")");
    }
    gChildren[i] = std::move(gChildren.back());
    gChildren.pop_back();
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
  // The handler's own output (a browser's start-up noise) is not the game's: it goes nowhere.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    Log::Error("OpenAddress: cannot start " + engine::Excerpt(program) + " (error " +
               std::to_string(rc) + ")");
    return false;
  }
  gChildren.push_back({pid, program, text});
  gOpened.push_back(std::move(text));
  return true;
#endif
}

void OpenAddress::Poll() {
#ifndef __EMSCRIPTEN__
  if (!gChildren.empty()) ReapChildren();
#endif
}

void OpenAddress::SetSystemHandler(std::string program) { gHandler = std::move(program); }

const std::vector<std::string>& OpenAddress::Opened() { return gOpened; }

void OpenAddress::Reset() {
  gOpened.clear();
  ReapChildren();
}

}  // namespace engine
