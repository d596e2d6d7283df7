/*
 * Checks which addresses the engine agrees to open and how it hands them to an external handler
 * program. The table test looks only at the decision and its log lines. The other two write small
 * shell scripts, install them as the system handler, and watch what arguments they receive and
 * what becomes of their output and exit code. The handler is a global setting, so each of them
 * clears it with an empty string after use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/OpenAddress.h"
#include "support/EngineFixture.h"

namespace {

class OpenAddressTest : public EngineFixture {};

TEST_F(OpenAddressTest, OnlyWebAndStoreAddressesAreOpened) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/app", true},
      {"HTTP://example.com", true},
      {"market://details?id=com.brixa.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://x", false},
      {"market:", false},
      {"", false},
      {"https://example.com/a b", false},  // a blank would end the argument in some handlers
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"/usr/bin/xterm", false},
  };
  engine::Log::Capture log;
  int accepted = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(engine::OpenAddress::Open(c.address), c.opened) << c.address;
    accepted += c.opened ? 1 : 0;
  }
  ASSERT_EQ(engine::OpenAddress::Opened().size(), static_cast<std::size_t>(accepted));
  EXPECT_EQ(engine::OpenAddress::Opened()[2], "market://details?id=com.brixa.game");
  // Three of the twelve rows are accepted, which leaves nine refusals to be logged, one for each.
  EXPECT_EQ(log.Count("OpenAddress: refused"), static_cast<int>(std::size(cases)) - accepted);
  EXPECT_TRUE(log.Contains("refused \"https://example.com/\\n--help\""));
}

TEST_F(OpenAddressTest, TheHandlerGetsTheAddressAsItsOneArgumentWithoutAShell) {
  // A stand-in handler that writes its arguments, one a line.
  const auto handler = dataDir / "handler.sh";
  const auto out = dataDir / "args.txt";
  {
    std::ofstream f(handler);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
  }
  chmod(handler.c_str(), 0755);
  engine::OpenAddress::SetSystemHandler(handler.string());
  // The address holds no blank, which Open would refuse; a shell would turn ${IFS} into one and
  // create the file pwned in the working directory.
  const std::string address = "https://example.com/?q=$(touch${IFS}pwned);id&x=`id`|cat";
  EXPECT_TRUE(engine::OpenAddress::Open(address));
  engine::OpenAddress::SetSystemHandler("");
  std::string text;
  // Open does not wait for the handler, so poll for up to two seconds. The script's redirection
  // creates the file before anything is printed, so an empty read means try again.
  for (int i = 0; i < 200 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::getline(in, text, '\0');
  }
  EXPECT_EQ(text, address + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  engine::Log::Capture log;
  engine::OpenAddress::SetSystemHandler((dataDir / "no-such-handler").string());
  EXPECT_FALSE(engine::OpenAddress::Open("https://example.com"));
  engine::OpenAddress::SetSystemHandler("");
  EXPECT_TRUE(log.Contains("OpenAddress: cannot start"));
}

// A handler's own chatter stays out of the game's output; its failure is one error line.
TEST_F(OpenAddressTest, TheHandlersOutputGoesNowhereAndItsFailureIsOneLine) {
  const auto handler = dataDir / "noisy.sh";
  {
    std::ofstream f(handler);
    f << "#!/bin/sh\necho 'browser noise on stdout'\necho 'browser noise on stderr' >&2\nexit 3\n";
  }
  chmod(handler.c_str(), 0755);
  // The process's own standard output and error, into a file while the handler runs.
  const auto seen = dataDir / "seen.txt";
  // Empty the stdio buffers before the switch, or text printed earlier would land in the file.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1);
  const int savedErr = dup(2);
  const int file = open(seen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 1);
  dup2(file, 2);
  engine::Log::Capture log;
  engine::OpenAddress::SetSystemHandler(handler.string());
  const bool opened = engine::OpenAddress::Open("market://details?id=a.b");
  engine::OpenAddress::SetSystemHandler("");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Open succeeded because the handler started; its exit code arrives later and is picked up while
  // frames are stepped, for ten seconds at most.
  while (log.Count("could not open") == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Step();
  }
  // A few frames more would bring out a second report of the same failure.
  Step(3);
  std::fflush(stdout);
  std::fflush(stderr);
  // Restore both streams before the checks, so that a failed check prints to the real output.
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  close(file);
  EXPECT_TRUE(opened);
  EXPECT_EQ(log.Count("could not open"), 1);
  EXPECT_TRUE(log.Contains("could not open \"market://details?id=a.b\" (exit 3)"));
  std::ifstream in(seen);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("browser noise"), std::string::npos) << text;
}

}  // namespace
