#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Capture* gCapture = nullptr;
bool gQuiet = false;
}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }
void Log::SetQuiet(bool quiet) { gQuiet = quiet; }

void Log::Write(Level level, std::string_view text) {
  bool print = !gQuiet;
  if (gCapture != nullptr) {
    gCapture->_lines.push_back({level, std::string(text)});
    print = print && gCapture->_echo;
  }
  if (print) {
    std::fprintf(stderr, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  }
}

Log::Capture::Capture(bool echo) : _echo(echo), _previous(gCapture) { gCapture = this; }
Log::Capture::~Capture() { gCapture = _previous; }

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Capture::Count(std::string_view text) const {
  int n = 0;
  for (const Line& line : _lines) {
    if (line.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
