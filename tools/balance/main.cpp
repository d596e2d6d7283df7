// brixa-balance: plays many whole games with the game's rules and dealing tables and reports
// what each table does to the scores and to hands that cannot be played.

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalanceReport.h"
#include "BalanceRun.h"
#include "BalanceTables.h"
#include "PieceSet.h"
#include "SimDealer.h"

namespace {

// Turns the command line into run settings, loads the game data and the dealing tables, builds one
// dealer per table and hands them all to RunAll. The statistics that come back are printed as text
// or JSON on standard output and, on request, drawn into an SVG file. Tables, dealers and
// statistics are matched by index, so their order must stay the same throughout. Errors and
// progress go to standard error, which keeps them out of a redirected report.
constexpr const char* kUsage =
    "usage: brixa-balance [--table FILE|built-in]... [--games N] [--threads N]\n"
    "                     [--player random|greedy|lookahead] [--seed N] [--max-drops N]\n"
    "                     [--json] [--svg FILE]\n"
    "Plays N games (1000 by default) with each dealing table (a file holding a \"group_block\"\n"
    "text, or the word built-in; the built-in table when none is given) and prints their\n"
    "scores side by side.\n";

// Accepts the text only if from_chars consumes all of it: "12" passes, while "12x", " 12", "+12"
// and an empty string fail. A number too large for T is a range error and does not wrap. On false,
// value may already be overwritten, as "0" with a least of 1 stores 0, so callers must not go on
// with it.
template <class T>
bool ParseNumber(const std::string& text, T& value, T least) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= least;
}

int Fail(const std::string& message) {
  std::cerr << "brixa-balance: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  balance::RunSettings settings;
  // hardware_concurrency may return 0 when the count is unknown; the lower bound keeps at least
  // one thread.
  settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::string> tableFiles;
  bool json = false;
  std::string svgFile;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Advances the loop's own i, so the value just taken is not parsed again as an option. It must
    // be called at most once per option.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--table" || arg == "--svg" || arg == "--games" || arg == "--threads" ||
               arg == "--player" || arg == "--seed" || arg == "--max-drops") {
      const std::optional<std::string> v = value();
      if (!v) return Fail(arg + " needs a value\n" + kUsage);
      if (arg == "--table") {
        tableFiles.push_back(*v);
      } else if (arg == "--svg") {
        svgFile = *v;
      } else if (arg == "--games") {
        if (!ParseNumber<std::uint64_t>(*v, settings.games, 1)) {
          return Fail("--games needs a whole number of at least 1");
        }
      } else if (arg == "--threads") {
        if (!ParseNumber<int>(*v, settings.threads, 1)) {
          return Fail("--threads needs a whole number of at least 1");
        }
      } else if (arg == "--max-drops") {
        if (!ParseNumber<int>(*v, settings.maxDrops, 1)) {
          return Fail("--max-drops needs a whole number of at least 1");
        }
      } else if (arg == "--seed") {
        if (!ParseNumber<std::uint64_t>(*v, settings.seed, 0)) {
          return Fail("--seed needs a whole number");
        }
      } else {
        // Only --player is left for this branch. An option added to the list above needs its own
        // branch before this one, or its value would be read as a player name.
        const auto kind = balance::ParsePlayerKind(*v);
        if (!kind) return Fail("--player is random, greedy or lookahead");
        settings.player = *kind;
      }
    } else {
      return Fail("unknown argument '" + balance::ShortEscaped(arg) + "'\n" + kUsage);
    }
  }

  balance::GameData data;
  std::string error;
  if (!data.Load(error)) return Fail(error);

  std::vector<balance::LoadedTable> tables;
  if (tableFiles.empty()) {
    tables.push_back(balance::BuiltInTable());
  } else {
    for (const std::string& file : tableFiles) {
      if (file == "built-in") {
        tables.push_back(balance::BuiltInTable());
        continue;
      }
      balance::LoadedTable table;
      if (!balance::LoadTableFile(file, *data.catalogue, table, error)) return Fail(error);
      tables.push_back(std::move(table));
    }
  }
  // The dealers own the objects and dealerList only points at them, so dealers must live until
  // RunAll returns. Holding them by unique_ptr keeps those addresses valid while the vector grows.
  std::vector<std::unique_ptr<balance::SimDealer>> dealers;
  std::vector<const balance::SimDealer*> dealerList;
  for (const balance::LoadedTable& table : tables) {
    dealers.push_back(std::make_unique<balance::SimDealer>(table.table, data.pieces,
                                                           balance::GameData::ColorCount()));
    dealerList.push_back(dealers.back().get());
  }

  // Runs longer than a second show how far they are: a line kept up to date on a terminal, a
  // line every five seconds otherwise.
  const auto started = std::chrono::steady_clock::now();
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  // Negative means that no progress line has been shown yet.
  double shownAt = -1.0;
  auto progress = [&](std::uint64_t done, std::uint64_t total) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool finished = done >= total;
    if (seconds < 1.0 || (finished && shownAt < 0.0)) return;
    // Limits how often a line appears: after one at 3.0 s, a call at 3.1 s is dropped on a
    // terminal and one at 3.3 s is shown. The finishing call skips this limit, so a line once
    // begun gets its final count and newline.
    if (!finished && shownAt >= 0.0 && seconds - shownAt < (terminal ? 0.2 : 5.0)) return;
    shownAt = seconds;
    std::fprintf(stderr, "%s%llu of %llu games, %.1f s%s", terminal ? "\r" : "",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 seconds, terminal && !finished ? "" : "\n");
    std::fflush(stderr);
  };
  std::vector<balance::TableStats> stats =
      balance::RunAll(dealerList, data.pieces, settings, progress);

  std::vector<balance::TableResult> results;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    results.push_back({tables[i].name, tables[i].table.scoreTarget, std::move(stats[i])});
  }
  std::cout << (json ? balance::JsonReport(results, settings)
                     : balance::TextReport(results, settings));
  if (!svgFile.empty()) {
    std::ofstream out(svgFile, std::ios::binary);
    out << balance::SvgReport(results, settings);
    // Closing flushes the buffered data, so testing the stream afterwards also catches a write
    // that fails only at that point, as well as a failed open.
    out.close();
    if (!out) return Fail("cannot write " + svgFile);
  }
  return 0;
}
