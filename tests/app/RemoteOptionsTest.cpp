/*
 * Passes argument lists straight to ParseCommandLine and checks the remote options three ways:
 * with values, left out so that the defaults show, and with a value that is refused or absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

TEST(RemoteOptions, ReadTheConfigurationSourceTheDependencyAnswerAndTheInstalledApps) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--headless", "--remote-config", "http://127.0.0.1:8000/c.json",
                                "--remote-deps", "fixable", "--installed-apps", "a.b,,c.d,"},
                               o, error))
      << error;
  EXPECT_EQ(o.remoteConfig, "http://127.0.0.1:8000/c.json");
  EXPECT_EQ(o.remoteDeps, "fixable");
  // Empty pieces between or after commas are dropped, so "a.b,,c.d," gives two names, not four.
  EXPECT_EQ(o.installedApps, (std::vector<std::string>{"a.b", "c.d"}));

  AppOptions d;
  ASSERT_TRUE(ParseCommandLine({}, d, error));
  EXPECT_EQ(d.remoteConfig, "") << "the built-in configuration";
  EXPECT_EQ(d.remoteDeps, "ok");
  EXPECT_TRUE(d.installedApps.empty());

  AppOptions bad;
  EXPECT_FALSE(ParseCommandLine({"--remote-deps", "maybe"}, bad, error));
  EXPECT_NE(error.find("--remote-deps takes ok, fixable or unavailable"), std::string::npos);
  // The option ends the list, so no value follows it.
  EXPECT_FALSE(ParseCommandLine({"--remote-config"}, bad, error));
  EXPECT_NE(error.find("needs a value"), std::string::npos);
}
