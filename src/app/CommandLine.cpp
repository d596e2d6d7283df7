#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "brixa/daily/DailyDate.h"
#include "common/ads/AdPlatform.h"
#include "engine/Log.h"

namespace {
bool ParseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 8192 && h <= 8192;
}
}  // namespace

const char* UsageText() {
  return "usage: brixa [--size WxH] [--data-dir DIR] [--seed N] [--font PATH]\n"
         "             [--screenshot PATH [--after SECONDS]] [--print-state] [--verbose]\n"
         "             [--renderer auto|gpu|software] [--print-timings]\n"
         "       brixa --headless [--size WxH] [--data-dir DIR] [--seed N] [--script FILE|-]\n"
         "             [--verbose]\n"
         "       either with [--remote-config PATH|URL] [--remote-deps ok|fixable|unavailable]\n"
         "                   [--installed-apps PACKAGE,PACKAGE...]\n"
         "  ads:  [--ads simulated|scripted|off] [--ads-latency SECONDS] [--ads-fill RATE]\n"
         "        [--show-ad banner|interstitial|rewarded|appopen]\n"
         "  daily and replays: [--date YYYY-MM-DD] (the day the daily challenge counts as today)\n"
         "        [--replay FILE [--replay-speed X]] (window: watch it; headless: print its\n"
         "        final state line)\n"
         "       brixa --help | --version\n";
}

const char* VersionText() { return "brixa " BRIXA_VERSION; }

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = engine::Excerpt(a) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      options.headless = true;
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--print-state") {
      options.printState = true;
    } else if (a == "--print-timings") {
      options.printTimings = true;
    } else if (a == "--renderer") {
      if (!value(v)) return false;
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
    } else if (a == "--data-dir") {
      if (!value(options.dataDir)) return false;
    } else if (a == "--script") {
      if (!value(options.script)) return false;
    } else if (a == "--font") {
      if (!value(options.fontPath)) return false;
    } else if (a == "--screenshot") {
      if (!value(options.screenshotPath)) return false;
    } else if (a == "--remote-config") {
      if (!value(options.remoteConfig)) return false;
    } else if (a == "--remote-deps") {
      if (!value(v)) return false;
      if (v != "ok" && v != "fixable" && v != "unavailable") {
        error = "--remote-deps takes ok, fixable or unavailable, not '" + v + "'";
        return false;
      }
      options.remoteDeps = v;
    } else if (a == "--installed-apps") {
      if (!value(v)) return false;
      options.installedApps.clear();
      std::size_t start = 0;
      while (start <= v.size()) {
        const std::size_t comma = std::min(v.find(',', start), v.size());
        if (comma > start) options.installedApps.push_back(v.substr(start, comma - start));
        start = comma + 1;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (ec != std::errc() || p != v.data() + v.size()) {
        error = "--seed takes a whole number, not '" + engine::Excerpt(v) + "'";
        return false;
      }
      options.seed = seed;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, options.width, options.height)) {
        error =
            "--size takes WIDTHxHEIGHT in pixels (64 to 8192), not '" + engine::Excerpt(v) + "'";
        return false;
      }
      options.sizeGiven = true;
    } else if (a == "--after") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float seconds = std::strtof(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0f) {
        error = "--after takes seconds, not '" + engine::Excerpt(v) + "'";
        return false;
      }
      options.screenshotAfter = seconds;
      options.afterGiven = true;
    } else if (a == "--ads") {
      if (!value(v)) return false;
      AdsMode mode;
      if (!AdPlatform::ParseMode(v, mode)) {
        error = "--ads takes simulated, scripted or off, not '" + engine::Excerpt(v, 32) + "'";
        return false;
      }
      options.ads = v;
    } else if (a == "--ads-latency" || a == "--ads-fill") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float number = std::strtof(v.c_str(), &end);
      const bool latency = a == "--ads-latency";
      if (end == v.c_str() || *end != '\0' || !std::isfinite(number) || number < 0.0f ||
          number > (latency ? 600.0f : 1.0f)) {
        error = a + (latency ? " takes seconds from 0 to 600" : " takes a rate from 0 to 1") +
                ", not '" + engine::Excerpt(v, 32) + "'";
        return false;
      }
      (latency ? options.adsLatency : options.adsFillRate) = number;
    } else if (a == "--date") {
      if (!value(v)) return false;
      if (!DailyDate::Parse(v)) {
        error =
            "--date takes a day as YYYY-MM-DD (1970 to 9999), not '" + engine::Excerpt(v, 32) + "'";
        return false;
      }
      options.date = v;
    } else if (a == "--replay") {
      if (!value(options.replay)) return false;
    } else if (a == "--replay-speed") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float speed = std::strtof(v.c_str(), &end);
      if (end != v.c_str() + v.size() || !std::isfinite(speed) || speed < 0.1f || speed > 100.0f) {
        error =
            "--replay-speed takes a number from 0.1 to 100, not '" + engine::Excerpt(v, 32) + "'";
        return false;
      }
      options.replaySpeed = speed;
    } else if (a == "--show-ad") {
      if (!value(v)) return false;
      if (v != "banner" && v != "interstitial" && v != "rewarded" && v != "appopen") {
        error = "--show-ad takes banner, interstitial, rewarded or appopen, not '" +
                engine::Excerpt(v, 32) + "'";
        return false;
      }
      options.showAd = v;
    } else {
      error = "unknown argument '" + engine::Excerpt(a) + "'";
      return false;
    }
  }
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
