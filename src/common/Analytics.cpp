#include "common/Analytics.h"

#include <cstdio>
#include <utility>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {
struct InstalledAnalytics {
  std::unique_ptr<AnalyticsService> service;
};
// The service installed in this session.
std::unique_ptr<AnalyticsService>& Installed() {
  return Services::Shell().Service<InstalledAnalytics>().service;
}

// Event names are the game's own constants, but an app id from the promotion text becomes
// part of one: keep the line valid JSON whatever it holds.
void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}
}  // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path path)
    : _path(std::move(path)), _start(engine::Time::unscaledTime()) {}

void AnalyticsFile::LogEvent(std::string_view name) {
  if (_failed) return;
  std::string line = "{\"t\": ";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", engine::Time::unscaledTime() - _start);
  line += seconds;
  line += ", \"event\": ";
  AppendJsonString(line, name);
  line += "}\n";
  // One line appended and closed at once, so an app killed after an event keeps it.
  std::FILE* out = std::fopen(_path.c_str(), "ab");
  bool written = out != nullptr && std::fwrite(line.data(), 1, line.size(), out) == line.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written) {
    _failed = true;
    engine::Log::Error("Analytics: cannot append to " + _path.string() +
                       "; further events are dropped");
  }
}

void Analytics::LogEvent(std::string_view name) {
  if (AnalyticsService* service = Installed().get()) service->LogEvent(name);
}

void Analytics::SetService(std::unique_ptr<AnalyticsService> service) {
  Installed() = std::move(service);
}

AnalyticsService* Analytics::Service() { return Installed().get(); }

void Analytics::UseFileInDataFolder() {
  SetService(
      std::make_unique<AnalyticsFile>(engine::Files::PersistentDataPath() / "analytics.jsonl"));
}
