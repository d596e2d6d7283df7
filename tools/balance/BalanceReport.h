#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BalanceRun.h"

namespace balance {

// One compared table: its name in the output, its thresholds and what the games gave.
struct TableResult {
  std::string name;
  std::vector<int> thresholds;
  TableStats stats;
};

// A score band, [from, to] with to = -1 for the open last band.
struct ScoreBand {
  int from = 0;
  int to = -1;
  std::string Label() const;
};

struct Summary {
  double mean = 0.0;
  int median = 0;
  int p10 = 0;
  int p90 = 0;
  double dropsPerGame = 0.0;
};

// The score at or below which at least `share` of the games ended (nearest rank).
int Percentile(const std::vector<std::uint64_t>& endings, std::uint64_t games, double share);
Summary Summarize(const TableStats& stats);

// Bands shared by every table: a band starts at each threshold of any table and at every
// hundred points (a wider round step when the scores run high), up to where 99 percent of
// every table's games have ended; the last band is open.
std::vector<ScoreBand> MakeBands(const std::vector<TableResult>& tables);

// Sums of a per-score count over a band.
std::uint64_t SumOver(const std::vector<std::uint64_t>& counts, const ScoreBand& band);

std::string TextReport(const std::vector<TableResult>& tables, const RunSettings& settings);
std::string JsonReport(const std::vector<TableResult>& tables, const RunSettings& settings);
std::string SvgReport(const std::vector<TableResult>& tables, const RunSettings& settings);

}  // namespace balance
