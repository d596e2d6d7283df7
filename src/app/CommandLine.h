#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the program was asked to do.
struct AppOptions {
  bool headless = false;
  std::string dataDir;                // empty: the platform's data folder
  std::optional<std::uint64_t> seed;  // none: a seed from the clock
  std::string script;                 // headless: a script file, or "-" for standard input
  int width = 540;                    // window size in pixels
  int height = 960;
  bool sizeGiven = false;      // --size was given (headless: the screen's size)
  std::string screenshotPath;  // window: write a PNG after `screenshotAfter` seconds, exit
  float screenshotAfter = 1.0f;
  bool afterGiven = false;  // --after was given
  bool printState = false;  // window: print a state line after every pointer release
  std::string fontPath;     // window: the text font (default Lato, Comfortaa Bold for bold)
  bool verbose = false;     // info lines of the game on standard error too, not only errors
  // window: which renderer draws ("auto": the GPU's, or software where OpenGL would only be a
  // software rasteriser)
  enum class Renderer { Auto, Gpu, Software } renderer = Renderer::Auto;
  bool printTimings = false;  // window: start-up and drag figures on standard error
  bool help = false;
  bool version = false;  // print the program's name and version, then exit
  // Remote services: where the configuration comes from (a file or a http(s):// or file:///
  // address; empty: the one built into the program), how the dependency check answers, and
  // the package identifiers of the apps the installed test sees.
  std::string remoteConfig;
  std::string remoteDeps = "ok";  // ok, fixable or unavailable
  std::vector<std::string> installedApps;
  // Ads: "simulated", "scripted" or "off"; empty for the default (window: simulated,
  // headless: scripted). The simulated networks answer after the latency with the fill rate.
  std::string ads;
  float adsLatency = 0.5f;
  float adsFillRate = 1.0f;
  std::string showAd;  // window: "banner", "interstitial", "rewarded" or "appopen" once ready
  // The date the daily challenge counts as today, "YYYY-MM-DD" (empty: the device's clock).
  std::string date;
  // A replay to play: in the window at `replaySpeed` times the normal pace; headless, the run
  // prints the final state line.
  std::string replay;
  float replaySpeed = 1.0f;
};

// One option of the command line: how it is written, what it does, and how its value is read.
struct CommandLineOption {
  // Reads the option's value ("" for a flag) into the options; on a bad value false with a
  // message for the user.
  using Read = bool (*)(const std::string& value, AppOptions& options, std::string& error);
  std::string_view name;   // "--size"
  std::string_view alias;  // another spelling ("-h"), or ""
  std::string_view value;  // as the help shows it: "WxH"; "" for a flag
  std::string_view help;   // one line: what it does
  Read read = nullptr;
};

// Every option, in the order the help lists them.
std::span<const CommandLineOption> CommandLineOptions();

// "--name, -alias VALUE": how an option is written.
std::string OptionUsage(const CommandLineOption& option);

// Parses the arguments (without the program name). On a bad argument returns false with a
// message for the user.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error);

// How the program is started, and one line per option: its usage and its help line.
std::string UsageText();

// "brixa" and the version, as `--version` prints it (one line, no newline).
const char* VersionText();
