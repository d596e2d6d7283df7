/*
 * Pins down how outside text is made fit for a single log line and which log lines reach standard
 * error. The first test runs a table of raw and expected texts through Excerpt; the second sets
 * the process-wide verbose and quiet switches and reads back what was printed. Those switches
 * outlive a test, so the second one leaves quiet off and verbose on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"

TEST(Excerpt, OutsideTextBecomesOneShortLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::string sixty(60, 'a');
  const Case cases[] = {
      {"jump", "jump"},
      {"", ""},
      {sixty, sixty},
      {sixty + "b", sixty + "\u2026"},
      {"a\nb\tc\r", "a\\nb\\tc\\r"},
      {"back\\slash", "back\\\\slash"},
      {"nul\0byte"s, "nul\\x00byte"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"caf\xc3\xa9 \xe2\x80\xa6", "caf\xc3\xa9 \xe2\x80\xa6"},  // UTF-8 stays as it is
      {"\xff\xfe", "\\xff\\xfe"},
      {"cut \xe2\x80", "cut \\xe2\\x80"},                       // a sequence cut short
      {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
  };
  for (const Case& k : cases) EXPECT_EQ(engine::Excerpt(k.text), k.shown) << k.shown;

  // Sixty characters whatever they are, so the line stays short: escapes count as one.
  const std::string binary(100000, '\x01');
  const std::string shown = engine::Excerpt(binary);
  // One control byte is shown as four characters, so sixty of them take 240 bytes, and the
  // ellipsis adds three more in UTF-8.
  EXPECT_EQ(shown.size(), 60u * 4 + std::string("\u2026").size());
  EXPECT_EQ(engine::Excerpt("abcdef", 3), "abc\u2026");
}

TEST(Log, InfoLinesOnlyWhenVerboseErrorsAlways) {
  for (const bool verbose : {true, false}) {
    engine::Log::SetVerbose(verbose);
    testing::internal::CaptureStderr();
    engine::Log::Info("an info line");
    engine::Log::Error("an error line");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("an info line") != std::string::npos, verbose);
    EXPECT_NE(printed.find("[error] an error line"), std::string::npos);
    EXPECT_EQ(engine::Log::InfoWanted(), verbose);
    {
      // With verbose off, only the living capture can make info lines wanted here.
      engine::Log::Capture capture;
      EXPECT_TRUE(engine::Log::InfoWanted()) << "a capture records info lines";
    }
  }
  engine::Log::SetQuiet(true);
  EXPECT_FALSE(engine::Log::InfoWanted()) << "quiet prints nothing";
  engine::Log::SetQuiet(false);
  engine::Log::SetVerbose(true);
}
