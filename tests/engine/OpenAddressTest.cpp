#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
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
  const std::string address = "https://example.com/?q=$(touch${IFS}pwned);id&x=`id`|cat";
  EXPECT_TRUE(engine::OpenAddress::Open(address));
  engine::OpenAddress::SetSystemHandler("");
  std::string text;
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

}  // namespace
