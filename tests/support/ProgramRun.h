#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// What the built program gave back: its exit code, its standard output as one JSON value a
// line, and its standard error.
struct ProgramRun {
  int code = -1;
  std::vector<nlohmann::ordered_json> lines;
  std::string err;
};

// The built program, headless, in `folder` with its data folder there and this script on its
// standard input. `env` goes before the command (NAME=value words).
inline ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& args,
                             const std::string& script, const std::string& env = "") {
  { std::ofstream(folder / "script") << script; }
  const std::string program = std::string(BRIXA_BINARY_DIR) + "/src/app/brixa";
  const std::string command = "cd '" + folder.string() + "' && " + env + " '" + program +
                              "' --headless " + args +
                              " --data-dir data --script - <script >out 2>err";
  ProgramRun ran;
  const int status = std::system(command.c_str());
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(folder / "out");
  std::string line;
  while (std::getline(out, line))
    ran.lines.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
  std::ostringstream text;
  text << std::ifstream(folder / "err").rdbuf();
  ran.err = text.str();
  return ran;
}
