// The program as a user starts it: what it prints on its own standard output and error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built program with these arguments and this script on its standard input.
Ran RunProgram(const std::string& args, const std::string& script) {
  const std::filesystem::path folder = MakeTempFolder("program");
  { std::ofstream(folder / "script") << script; }
  const std::string program = std::string(BRIXA_BINARY_DIR) + "/src/app/brixa";
  // The shell enters the folder first, so the relative names `data`, `script`, `out` and `err` all
  // land there. `args` stays unquoted so that the shell splits it into separate options.
  const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + args +
                              " --data-dir data <script >out 2>err";
  Ran ran;
  const int status = std::system(command.c_str());
  // `std::system` returns a wait status, not the exit code, so it is unpacked first; -1 means the
  // shell did not exit normally.
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = ReadAll(folder / "out");
  ran.err = ReadAll(folder / "err");
  // Both outputs must be in memory before the folder goes.
  std::filesystem::remove_all(folder);
  return ran;
}

}  // namespace

TEST(ProgramMessages, InfoLinesOnlyWithVerboseAndStandardOutputIsTheStateAlone) {
  const Ran quiet = RunProgram("--headless --seed 3 --script -", "autoplay 5\nstate\n");
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "") << "no info lines without --verbose";
  // `rfind` from position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(quiet.out.rfind("{\"scene\":", 0), 0u) << quiet.out;
  // The first newline must be the last character. Empty output would pass here too, as both sides
  // become `npos`; the prefix test above rules that out.
  EXPECT_EQ(quiet.out.find('\n'), quiet.out.size() - 1) << "one JSON line and nothing else";

  const Ran verbose = RunProgram("--headless --seed 3 --verbose --script -", "wait 2\nstate\n");
  EXPECT_EQ(verbose.code, 0);
  EXPECT_NE(verbose.err.find("[info] Load Config Data"), std::string::npos) << verbose.err;

  const Ran bad = RunProgram("--headless --script -", "jump\n");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err, "line 1: unknown command 'jump'\n") << "errors are printed without --verbose";
}

TEST(ProgramMessages, OptionsThatDoNotGoTogetherStopTheProgram) {
  const char* refused[] = {"--headless --screenshot s.png", "--after 2"};
  for (const char* args : refused) {
    const Ran ran = RunProgram(args, "");
    EXPECT_EQ(ran.code, 2) << args;
    EXPECT_EQ(ran.err.rfind("brixa: --", 0), 0u) << ran.err;
    EXPECT_EQ(ran.out, "");
  }
}
