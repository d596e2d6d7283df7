/*
 * Turns the program's arguments into AppOptions, driven by one table that ties an option's name
 * and alias to its help and to the function that reads it. ParseCommandLine looks an argument up,
 * takes the next one as its value where the table names a value, and hands it to that function,
 * which checks it and fills its fields or sets the error. Rules between options are tested once
 * all are read. The help text is built from the same table, so a new option shows up there through
 * its entry.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "brixa/daily/DailyDate.h"
#include "common/ads/AdPlatform.h"
#include "engine/Log.h"

namespace {
// The whole text must be the number: "12px" is refused, as are an empty text, a leading blank or
// plus sign, and a value too large for an int. After a refusal out may still have changed; "12px"
// leaves 12 in it.
bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// Splits at the first lower-case x: "540x960" gives 540 and 960, while "540x960x2" fails on its
// second part, "960x2". The bounds come last, since w and h hold the parsed numbers only after
// both parses succeed.
bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 8192 && h <= 8192;
}

// Reads a number of seconds, a rate or a speed; false unless the whole text is a finite number.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // strtof leaves end at the start when it finds no number, and at the "s" of "1.5s", so both are
  // refused. It also reads "nan" and turns "1e99" into infinity; isfinite stops those, and the
  // callers' range tests depend on it, as a NaN compares false with their bounds.
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

// A flag: the field it sets.
template <bool AppOptions::*Field>
bool Set(const std::string&, AppOptions& options, std::string&) {
  options.*Field = true;
  return true;
}

// A value taken as it is given.
template <std::string AppOptions::*Field>
bool Take(const std::string& v, AppOptions& options, std::string&) {
  options.*Field = v;
  return true;
}

bool ReadRenderer(const std::string& v, AppOptions& options, std::string& error) {
  if (v == "auto") {
    options.renderer = AppOptions::Renderer::Auto;
  } else if (v == "gpu") {
    options.renderer = AppOptions::Renderer::Gpu;
  } else if (v == "software") {
    options.renderer = AppOptions::Renderer::Software;
  } else {
    error = "--renderer takes auto, gpu or software";
    return false;
  }
  return true;
}

bool ReadRemoteDeps(const std::string& v, AppOptions& options, std::string& error) {
  // The word is kept as text, and start-up takes what it does not recognise as ok, so a
  // misspelling has to be refused here.
  if (v != "ok" && v != "fixable" && v != "unavailable") {
    error = "--remote-deps takes ok, fixable or unavailable, not '" + v + "'";
    return false;
  }
  options.remoteDeps = v;
  return true;
}

bool ReadInstalledApps(const std::string& v, AppOptions& options, std::string&) {
  options.installedApps.clear();
  std::size_t start = 0;
  // Empty names are dropped: "a,,b" gives "a" at 0, nothing at 2 and "b" at 3. The last name has
  // no comma, so min ends it at the text's size; start then passes the size and the loop stops.
  while (start <= v.size()) {
    const std::size_t comma = std::min(v.find(',', start), v.size());
    if (comma > start) options.installedApps.push_back(v.substr(start, comma - start));
    start = comma + 1;
  }
  return true;
}

bool ReadSeed(const std::string& v, AppOptions& options, std::string& error) {
  std::uint64_t seed = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
  if (ec != std::errc() || p != v.data() + v.size()) {
    error = "--seed takes a whole number, not '" + engine::Excerpt(v) + "'";
    return false;
  }
  // Set only for a complete number from 0 up to the 64-bit limit; left unset, the session seeds
  // itself from the clock.
  options.seed = seed;
  return true;
}

bool ReadSize(const std::string& v, AppOptions& options, std::string& error) {
  if (!ParseSize(v, options.width, options.height)) {
    error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), not '" + engine::Excerpt(v) + "'";
    return false;
  }
  options.sizeGiven = true;
  return true;
}

bool ReadAfter(const std::string& v, AppOptions& options, std::string& error) {
  float seconds = 0.0f;
  if (!ParseFloat(v, seconds) || seconds < 0.0f) {
    error = "--after takes seconds, not '" + engine::Excerpt(v) + "'";
    return false;
  }
  options.screenshotAfter = seconds;
  // Needed because the default delay cannot be told from the same one typed in; ParseCommandLine
  // uses it to insist on --screenshot.
  options.afterGiven = true;
  return true;
}

bool ReadAds(const std::string& v, AppOptions& options, std::string& error) {
  // The mode is parsed just to check the word: the text is what is kept, and start-up parses it
  // again. An empty text there means that the mode follows from --headless.
  AdsMode mode;
  if (!AdPlatform::ParseMode(v, mode)) {
    error = "--ads takes simulated, scripted or off, not '" + engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.ads = v;
  return true;
}

bool ReadAdsLatency(const std::string& v, AppOptions& options, std::string& error) {
  float seconds = 0.0f;
  if (!ParseFloat(v, seconds) || seconds < 0.0f || seconds > 600.0f) {
    error = "--ads-latency takes seconds from 0 to 600, not '" + engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.adsLatency = seconds;
  return true;
}

bool ReadAdsFill(const std::string& v, AppOptions& options, std::string& error) {
  float rate = 0.0f;
  if (!ParseFloat(v, rate) || rate < 0.0f || rate > 1.0f) {
    error = "--ads-fill takes a rate from 0 to 1, not '" + engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.adsFillRate = rate;
  return true;
}

bool ReadDate(const std::string& v, AppOptions& options, std::string& error) {
  // Checks the day without keeping the result; start-up parses the stored text once more.
  if (!DailyDate::Parse(v)) {
    error = "--date takes a day as YYYY-MM-DD (1970 to 9999), not '" + engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.date = v;
  return true;
}

bool ReadReplaySpeed(const std::string& v, AppOptions& options, std::string& error) {
  float speed = 0.0f;
  if (!ParseFloat(v, speed) || speed < 0.1f || speed > 100.0f) {
    error = "--replay-speed takes a number from 0.1 to 100, not '" + engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.replaySpeed = speed;
  return true;
}

bool ReadShowAd(const std::string& v, AppOptions& options, std::string& error) {
  if (v != "banner" && v != "interstitial" && v != "rewarded" && v != "appopen") {
    error = "--show-ad takes banner, interstitial, rewarded or appopen, not '" +
            engine::Excerpt(v, 32) + "'";
    return false;
  }
  options.showAd = v;
  return true;
}

// Every option, in the order the help lists them.
constexpr CommandLineOption kOptions[] = {
    {"--size", "", "WxH",
     "the window's size in pixels, 64 to 8192 each (default 540x960; headless: the screen's, "
     "default 1080x1920)",
     &ReadSize},
    {"--data-dir", "", "DIR", "where the game is saved (default: the platform's data folder)",
     &Take<&AppOptions::dataDir>},
    {"--seed", "", "N", "the seed of the game's draws (default: one from the clock)", &ReadSeed},
    {"--font", "", "PATH",
     "window: the font of the texts (default Lato, and Comfortaa Bold for bold)",
     &Take<&AppOptions::fontPath>},
    {"--screenshot", "", "PATH", "window: writes a PNG of the screen, then exits",
     &Take<&AppOptions::screenshotPath>},
    {"--after", "", "SECONDS", "with --screenshot: when it is taken (default 1)", &ReadAfter},
    {"--print-state", "", "", "window: prints the game's state as a JSON line after every release",
     &Set<&AppOptions::printState>},
    {"--verbose", "", "", "the game's info lines on standard error too, not only its errors",
     &Set<&AppOptions::verbose>},
    {"--renderer", "", "auto|gpu|software",
     "window: what draws (auto: the GPU, or software where OpenGL would only be a software "
     "rasteriser)",
     &ReadRenderer},
    {"--print-timings", "", "", "window: start-up and drag figures on standard error",
     &Set<&AppOptions::printTimings>},
    {"--headless", "", "", "no window: runs a script (its commands are listed below)",
     &Set<&AppOptions::headless>},
    {"--script", "", "FILE|-", "headless: the script to run, or - for standard input",
     &Take<&AppOptions::script>},
    {"--remote-config", "", "PATH|URL",
     "the remote configuration: a file or an http(s):// or file:/// address (default: the one "
     "built in)",
     &Take<&AppOptions::remoteConfig>},
    {"--remote-deps", "", "ok|fixable|unavailable", "how the dependency check answers (default ok)",
     &ReadRemoteDeps},
    {"--installed-apps", "", "PACKAGE,PACKAGE...", "the apps the cross-promotion sees installed",
     &ReadInstalledApps},
    {"--ads", "", "simulated|scripted|off",
     "the ad networks (default: simulated in the window, scripted headless)", &ReadAds},
    {"--ads-latency", "", "SECONDS", "simulated ads answer after that long, 0 to 600 (default 0.5)",
     &ReadAdsLatency},
    {"--ads-fill", "", "RATE", "the share of simulated ad loads that fill, 0 to 1 (default 1)",
     &ReadAdsFill},
    {"--show-ad", "", "banner|interstitial|rewarded|appopen",
     "window: shows that ad once it is ready", &ReadShowAd},
    {"--date", "", "YYYY-MM-DD", "the day the daily challenge counts as today (default: the clock)",
     &ReadDate},
    {"--replay", "", "FILE",
     "window: plays a replay to watch; headless: prints its final state line",
     &Take<&AppOptions::replay>},
    {"--replay-speed", "", "X", "the replay's pace, 0.1 to 100 times the normal (default 1)",
     &ReadReplaySpeed},
    {"--help", "-h", "", "prints this help and exits", &Set<&AppOptions::help>},
    {"--version", "", "", "prints the program's name and version and exits",
     &Set<&AppOptions::version>},
};

const CommandLineOption* FindOption(const std::string& name) {
  for (const CommandLineOption& option : kOptions) {
    // The whole argument must match, so "--seed=5" is unknown. Without the test for an alias, an
    // empty argument would match the first option that has none.
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}
}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

// Gives the left-hand column of the help: "--help, -h" with an alias, "--seed N" with a value.
std::string OptionUsage(const CommandLineOption& option) {
  std::string usage(option.name);
  if (!option.alias.empty()) {
    usage += ", ";
    usage += option.alias;
  }
  if (!option.value.empty()) {
    usage += ' ';
    usage += option.value;
  }
  return usage;
}

std::string UsageText() {
  std::string text =
      "Usage: brixa [OPTION]...\n"
      "  or:  brixa --headless [OPTION]...\n"
      "The game in a window; with --headless, a script plays it and no window opens.\n"
      "\n"
      "Options:\n";
  constexpr std::size_t kColumn = 32;
  for (const CommandLineOption& option : kOptions) {
    const std::string usage = OptionUsage(option);
    text += "  " + usage;
    // A long usage puts its help on a line of its own, in the same column.
    if (usage.size() + 2 < kColumn) {
      // The strict comparison leaves at least one blank and keeps the unsigned subtraction from
      // wrapping. "--size WxH" is 10 characters, so 20 blanks follow; a usage of 29 gets one, and
      // one of 30 moves its help to the next line.
      text.append(kColumn - 2 - usage.size(), ' ');
    } else {
      text += '\n';
      text.append(kColumn, ' ');
    }
    text += option.help;
    text += '\n';
  }
  return text;
}

// The literals are joined by the compiler, so the build has to define BRIXA_VERSION as a quoted
// string; without it this line does not compile.
const char* VersionText() { return "brixa " BRIXA_VERSION; }

// Expects the arguments without the program's name, as the first one is looked up like the rest.
// Stops at the first error, by which time earlier arguments may already have changed options, so a
// caller should rely on them only after true. A repeated option is read again, the last one
// winning.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const CommandLineOption* option = FindOption(a);
    if (option == nullptr) {
      error = "unknown argument '" + engine::Excerpt(a) + "'";
      return false;
    }
    std::string value;
    if (!option->value.empty()) {
      if (i + 1 >= args.size()) {
        error = engine::Excerpt(a) + " needs a value";
        return false;
      }
      // Taken whatever it looks like: in "--font --help" the path is "--help", and no help is
      // asked for.
      value = args[++i];
    }
    if (!option->read(value, options, error)) return false;
  }
  // These tests wait until the loop is done so that the order does not matter: "--script play.txt
  // --headless" is accepted.
  if (!options.headless && !options.script.empty()) {
    error = "--script needs --headless";
    return false;
  }
  if (options.headless && !options.screenshotPath.empty()) {
    error = "--screenshot needs the window; it does not go with --headless";
    return false;
  }
  if (options.headless && options.printState) {
    error =
        "--print-state needs the window; it does not go with --headless (a script prints "
        "the state with its state command)";
    return false;
  }
  if (options.afterGiven && options.screenshotPath.empty()) {
    error = "--after needs --screenshot: it is when the screenshot is taken";
    return false;
  }
  return true;
}
