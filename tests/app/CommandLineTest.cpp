/*
 * Hands argument lists to ParseCommandLine and checks the result, the options it filled in and the
 * reason it gave. Most tests walk a table of cases, each with its own AppOptions and error, so
 * nothing set by one case can carry into the next. Reasons are mostly matched as a part of the
 * message, which leaves the rest of the wording free. The last test walks the parser's own option
 * list, so an option added there is checked without a new case here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

TEST(CommandLine, ReadsEveryOption) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"--size", "720x1280", "--data-dir", "/tmp/d", "--seed", "99", "--screenshot", "s.png",
       "--after", "2.5", "--print-state", "--font", "f.ttf"},
      o, error))
      << error;
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.seed, 99u);
  EXPECT_EQ(o.screenshotPath, "s.png");
  EXPECT_FLOAT_EQ(o.screenshotAfter, 2.5f);
  EXPECT_TRUE(o.printState);
  EXPECT_EQ(o.fontPath, "f.ttf");
  EXPECT_FALSE(o.headless);

  // A second set of options is needed because --headless is refused together with the --screenshot
  // and --print-state used above, while --script is refused without it.
  AppOptions h;
  ASSERT_TRUE(ParseCommandLine({"--headless", "--script", "-"}, h, error)) << error;
  EXPECT_TRUE(h.headless);
  EXPECT_EQ(h.script, "-");
  // The seed is optional, so no seed given can be told from a seed of 0.
  EXPECT_FALSE(h.seed.has_value());
}

TEST(CommandLine, RefusesBadArgumentsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // "10x10" has the right form and is still refused, so the size has a lower bound. "-3" is taken
  // as the value of --seed and refused as a number, not as an unknown option.
  const Case cases[] = {
      {{"--size", "big"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
      {{"--seed", "-3"}, "--seed takes a whole number"},
      {{"--after", "soon"}, "--after takes seconds"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--fly"}, "unknown argument '--fly'"},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(CommandLine, OptionsThatCannotGoTogetherAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // nullptr: accepted
  };
  // The last case is an argument of 5000 letters and a line break: the message must quote its
  // beginning, stay under 120 characters and remain on one line.
  const Case cases[] = {
      {{"--after", "2"}, "--after needs --screenshot"},
      {{"--headless", "--screenshot", "s.png"}, "--screenshot needs the window"},
      {{"--headless", "--print-state"}, "--print-state needs the window"},
      {{"--screenshot", "s.png", "--after", "2"}, nullptr},
      {{"--headless", "--verbose"}, nullptr},
      {{std::string(5000, 'z') + "\n"}, "unknown argument 'zzzz"},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    const bool ok = ParseCommandLine(c.args, o, error);
    // One comparison covers both kinds of case: accepted exactly when no reason is listed.
    EXPECT_EQ(ok, c.reason == nullptr) << error;
    if (c.reason != nullptr) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_LT(error.size(), 120u) << "an argument is echoed by its start only";
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  AppOptions verbose;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--verbose"}, verbose, error));
  EXPECT_TRUE(verbose.verbose);
  EXPECT_FALSE(AppOptions().verbose) << "the game's info lines are off by default";
}

TEST(CommandLine, RendererChoiceAndTimings) {
  struct Case {
    const char* value;
    bool ok;
    AppOptions::Renderer renderer;
  };
  // Values are matched by exact case, so "GPU" is refused, and so is an empty value. Refused rows
  // expect Auto because the renderer must keep its default.
  const Case cases[] = {
      {"auto", true, AppOptions::Renderer::Auto},
      {"gpu", true, AppOptions::Renderer::Gpu},
      {"software", true, AppOptions::Renderer::Software},
      {"GPU", false, AppOptions::Renderer::Auto},
      {"", false, AppOptions::Renderer::Auto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AppOptions o;
    std::string error;
    EXPECT_EQ(ParseCommandLine({"--renderer", c.value}, o, error), c.ok);
    EXPECT_EQ(o.renderer, c.renderer);
    if (!c.ok) {
      EXPECT_NE(error.find("--renderer takes auto, gpu or software"), std::string::npos);
    }
  }
  AppOptions o;
  std::string error;
  EXPECT_EQ(o.renderer, AppOptions::Renderer::Auto);
  EXPECT_FALSE(o.printTimings);
  ASSERT_TRUE(ParseCommandLine({"--print-timings"}, o, error)) << error;
  EXPECT_TRUE(o.printTimings);
  // With no value after it the option is refused, even though it is a known one.
  EXPECT_FALSE(ParseCommandLine({"--renderer"}, o, error));
}

TEST(CommandLine, EveryOptionHasAHelpLineInTheHelp) {
  const std::string help = UsageText();
  for (const CommandLineOption& option : CommandLineOptions()) {
    SCOPED_TRACE(std::string(option.name));
    EXPECT_FALSE(option.help.empty());
    EXPECT_EQ(option.help.find('\n'), std::string_view::npos);
    // The line break and two spaces in front tie the match to the start of a help line; the same
    // words in the middle of another option's text do not count.
    EXPECT_NE(help.find("\n  " + OptionUsage(option)), std::string::npos)
        << "its usage starts a line of the help";
    // The line break at the end does the same for the help text: it must run to the end of its
    // line.
    EXPECT_NE(help.find(std::string(option.help) + '\n'), std::string::npos);
    // A value option given last is refused with the option's name, not read past the end.
    if (!option.value.empty()) {
      AppOptions o;
      std::string error;
      EXPECT_FALSE(ParseCommandLine({std::string(option.name)}, o, error));
      // Compared whole here, since the message is made of nothing but the option's name and a
      // fixed ending.
      EXPECT_EQ(error, std::string(option.name) + " needs a value");
    }
  }
  AppOptions o;
  std::string error;
  // Asking for help does not end the parsing: the --version after -h is still read.
  ASSERT_TRUE(ParseCommandLine({"-h", "--version"}, o, error)) << error;
  EXPECT_TRUE(o.help && o.version);
}
