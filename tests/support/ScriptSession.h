#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "support/EngineFixture.h"

// A headless session of the real game, started as the program starts one (in the fixture's own
// shell session and data folder), and a script run in it. What the script printed stays in
// `out` and `err`; a crash report of the runner sets `crashed`. For the app's tests, which link
// the program's library.
class ScriptSessionFixture : public EngineFixture {
 protected:
  int RunScript(const std::string& script, std::uint64_t seed, const std::string& ads = "") {
    AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.seed = seed;
    options.ads = ads;
    StartSession(options);
    ScriptRunner runner(*backend, out, err);
    runner.onCrash = [this] { crashed = true; };
    std::istringstream in(script);
    return runner.Run(in);
  }

  // Standard output, one JSON value a line.
  template <class Json>
  std::vector<Json> Lines() const {
    std::vector<Json> lines;
    std::istringstream text(out.str());
    std::string line;
    while (std::getline(text, line)) lines.push_back(Json::parse(line));
    return lines;
  }

  std::ostringstream out;
  std::ostringstream err;
  bool crashed = false;
};
