#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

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
         "             [--screenshot PATH [--after SECONDS]] [--print-state]\n"
         "             [--renderer auto|gpu|software] [--print-timings]\n"
         "       brixa --headless [--data-dir DIR] [--seed N] [--script FILE|-]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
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
    } else if (a == "--seed") {
      if (!value(v)) return false;
      std::uint64_t seed = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (ec != std::errc() || p != v.data() + v.size()) {
        error = "--seed takes a whole number, not '" + v + "'";
        return false;
      }
      options.seed = seed;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, options.width, options.height)) {
        error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), not '" + v + "'";
        return false;
      }
    } else if (a == "--after") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float seconds = std::strtof(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0f) {
        error = "--after takes seconds, not '" + v + "'";
        return false;
      }
      options.screenshotAfter = seconds;
    } else {
      error = "unknown argument '" + a + "'";
      return false;
    }
  }
  if (!options.headless && !options.script.empty()) {
    error = "--script needs --headless";
    return false;
  }
  return true;
}
