#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// The analytics vendor's event log, in the one shape the game uses: an event with a name. A
// phone build plugs the vendor's SDK in behind this interface.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(std::string_view name) = 0;
};

// The stand-in used on the desktop and in scripts: one JSON line per event,
// {"t": seconds since the service started, "event": name}, appended to a file (analytics.jsonl
// in the data folder). A file that cannot be written is reported once and events are dropped.
class AnalyticsFile : public AnalyticsService {
 public:
  explicit AnalyticsFile(std::filesystem::path path);
  void LogEvent(std::string_view name) override;
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
  double _start = 0.0;
  bool _failed = false;
};

// The process-wide entry the game logs through. With no service installed events are dropped.
// Main thread only.
class Analytics {
 public:
  static void LogEvent(std::string_view name);
  static void SetService(std::unique_ptr<AnalyticsService> service);
  static AnalyticsService* Service();
  // The file stand-in in the current data folder.
  static void UseFileInDataFolder();
};
