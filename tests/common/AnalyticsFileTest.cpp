// The analytics stand-in appends one JSON line per event to its file and keeps what the file
// already held; a file it cannot write gives one error line and later events are dropped.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/Analytics.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AnalyticsFileTest, EventsAreAppendedAfterWhatTheFileHeld) {
  const std::filesystem::path folder = MakeTempFolder("analytics");
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path path = folder / "analytics.jsonl";
  std::ofstream(path, std::ios::binary) << "{\"earlier\": 1}\n";

  engine::Log::Capture log;
  AnalyticsFile file(path);
  file.LogEvent("SHOW_first");
  file.LogEvent("CLICK_\"quoted\"\n");

  std::istringstream lines(ReadText(path));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "{\"earlier\": 1}");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line.rfind("{\"t\": ", 0), 0u) << line;
  EXPECT_NE(line.find(", \"event\": \"SHOW_first\"}"), std::string::npos) << line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NE(line.find(", \"event\": \"CLICK_\\\"quoted\\\"\\u000a\"}"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_TRUE(log.Lines().empty());
  std::filesystem::remove_all(folder);
}

TEST(AnalyticsFileTest, AnUnwritableFileIsReportedOnceAndLaterEventsAreDropped) {
  const std::filesystem::path folder = MakeTempFolder("analytics");
  ASSERT_FALSE(folder.empty());
  // A folder where the file should be: it cannot be opened for appending.
  const std::filesystem::path path = folder / "analytics.jsonl";
  std::filesystem::create_directory(path);

  engine::Log::Capture log;
  AnalyticsFile file(path);
  file.LogEvent("SHOW_first");
  file.LogEvent("SHOW_second");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::Log::Level::Error);
  EXPECT_TRUE(log.Contains("Analytics: cannot append to")) << log.Lines()[0].text;
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove_all(folder);
}

}  // namespace
