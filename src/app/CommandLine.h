#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the program was asked to do.
struct AppOptions {
  bool headless = false;
  std::string dataDir;                // empty: the platform's data folder
  std::optional<std::uint64_t> seed;  // none: a seed from the clock
  std::string script;                 // headless: a script file, or "-" for standard input
  int width = 540;                    // window size in pixels
  int height = 960;
  std::string screenshotPath;  // window: write a PNG after `screenshotAfter` seconds, exit
  float screenshotAfter = 1.0f;
  bool printState = false;  // window: print a state line after every pointer release
  std::string fontPath;     // window: the text font (default DejaVu Sans)
  // window: which renderer draws ("auto": the GPU's, or software where OpenGL would only be a
  // software rasteriser)
  enum class Renderer { Auto, Gpu, Software } renderer = Renderer::Auto;
  bool printTimings = false;  // window: start-up and drag figures on standard error
  bool help = false;
};

// Parses the arguments (without the program name). On a bad argument returns false with a
// message for the user.
bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& options,
                      std::string& error);

const char* UsageText();
