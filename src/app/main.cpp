// brixa: the window game, or a headless session driven by a script.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ReplayRun.h"
#include "app/ScriptRunner.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"

#ifdef BRIXA_HAVE_SDL
#include "app/WindowMain.h"
#endif

// Returns 2 for a bad command line, an unreadable script, a replay file that cannot be read or a
// build without a window. Otherwise the code comes from the runner, the headless replay or the
// window.
int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!ParseCommandLine(args, options, error)) {
    std::cerr << "brixa: " << error << '\n' << UsageText();
    return 2;
  }
  if (options.version) {
    std::cout << VersionText() << '\n';
    return 0;
  }
  if (options.help) {
    std::cout << UsageText() << "\nscript commands (--headless):\n" << ScriptRunner::HelpText();
    return 0;
  }
  // The program's own standard error carries errors; the game's info lines only when asked.
  engine::Log::SetVerbose(options.verbose);
  if (options.headless) {
    // The given size applies only when sizeGiven is set; otherwise the screen is 1080 by 1920.
    engine::HeadlessBackend backend(options.sizeGiven ? options.width : 1080,
                                    options.sizeGiven ? options.height : 1920);
    ShellSession session;
    StartSession(options);
    ScriptRunner runner(backend, std::cout, std::cerr);
    // Stays 2 when no branch below gets to run anything.
    int code = 2;
    // A replay wins over a script: with both given, the script is not opened.
    if (!options.replay.empty()) {
      code = RunHeadlessReplay(backend, options.replay, std::cout, std::cerr);
    } else if (options.script.empty() || options.script == "-") {
      code = runner.Run(std::cin);
    } else if (std::ifstream script(options.script); script) {
      code = runner.Run(script);
    } else {
      std::cerr << "brixa: cannot read script '" << engine::Excerpt(options.script) << "'\n";
    }
    // Reached on every headless path, a failed script included, while the backend, session and
    // runner still exist.
    engine::Engine::Reset();
    return code;
  }
  if (!options.replay.empty()) {
    // A replay that cannot be played is refused before any window opens.
    std::string text;
    // Only a check: the text read here is dropped, and RunWindow gets just the options.
    if (!ReadReplayFile(options.replay, text, error)) {
      std::cerr << "brixa: " << error << '\n';
      return 2;
    }
  }
#ifdef BRIXA_HAVE_SDL
  return RunWindow(options);
#else
  std::cerr << "brixa: this build has no window; use --headless\n";
  return 2;
#endif
}
