/*
 * Turns the counts of finished simulation runs into a text table, a JSON document or an SVG chart.
 * The counts are vectors indexed by score, so a percentile, a mean or the sum over a range is one
 * walk along a vector. Each report first derives one set of score bands from all tables together,
 * which makes the tables comparable band by band, and then sums every table's counts over those
 * bands. The functions only read their arguments and return a value, so the reports can be made in
 * any order.
 */
#include "BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace balance {

namespace {

// Rounds to the given number of decimals; snprintf cuts a result longer than 63 characters rather
// than writing past the buffer.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// A whole of zero gives "-", so a band in which no hand was dealt looks different from one with
// 0.0% dead hands. 1 of 8 gives "12.5%".
std::string Percent(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return "-";
  return Fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + "%";
}

// The numeric counterpart of Percent for JSON and the chart, where an empty whole has to be a
// number and becomes 0.
double Share(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// Text that already fills the width comes back whole and is never cut, so a long cell shifts its
// row but loses nothing.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Works in a single pass over the input, so the ampersands it writes itself are not escaped again.
std::string XmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A round step (1, 2, 2.5 or 5 times a power of ten) of at least `least`.
int RoundStep(double least) {
  // Ends at the largest power of ten not above `least`, or at 1 when `least` is below 10. For 78
  // it is 10.
  double power = 1.0;
  while (power * 10.0 <= least) power *= 10.0;
  // Tries the candidates in rising order and takes the first that is large enough: for 78 the
  // values 10, 20, 25 and 50 fall short and 100 is returned. The 10.0 entry always suffices,
  // because the loop above stopped with power * 10 greater than `least`.
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (power * m >= least) return std::max(1, static_cast<int>(power * m));
  }
  return static_cast<int>(power * 10.0);
}

}  // namespace

// Both ends are inclusive and a negative `to` means no upper end: {30, 59} reads "30-59" and {300,
// -1} reads "300+".
std::string ScoreBand::Label() const {
  if (to < 0) return std::to_string(from) + "+";
  return std::to_string(from) + "-" + std::to_string(to);
}

// Nearest-rank percentile: the lowest score at which at least `share` of the games have ended. The
// result is a score some game ended with, not a value interpolated between two.
int Percentile(const std::vector<std::uint64_t>& endings, std::uint64_t games, double share) {
  if (games == 0) return 0;
  // The rank is at least 1; with rank 0 the loop would stop at score 0 even if no game ended
  // there.
  const auto rank = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::ceil(share * static_cast<double>(games))));
  std::uint64_t seen = 0;
  for (std::size_t s = 0; s < endings.size(); ++s) {
    seen += endings[s];
    if (seen >= rank) return static_cast<int>(s);
  }
  // Reached when the endings add up to less than the rank; the last index then stands in as the
  // highest score known.
  return endings.empty() ? 0 : static_cast<int>(endings.size() - 1);
}

Summary Summarize(const TableStats& stats) {
  Summary summary;
  double total = 0.0;
  for (std::size_t s = 0; s < stats.endings.size(); ++s) {
    // The index is the score, so each slot adds score times number of games. A double holds the
    // total, which the division for the mean needs anyway.
    total += static_cast<double>(s) * static_cast<double>(stats.endings[s]);
  }
  const auto games = static_cast<double>(stats.games);
  // No games gives 0 instead of dividing by zero, here and for the drops per game; Percentile has
  // its own check.
  summary.mean = stats.games == 0 ? 0.0 : total / games;
  summary.median = Percentile(stats.endings, stats.games, 0.5);
  summary.p10 = Percentile(stats.endings, stats.games, 0.1);
  summary.p90 = Percentile(stats.endings, stats.games, 0.9);
  summary.dropsPerGame = stats.games == 0 ? 0.0 : static_cast<double>(stats.drops) / games;
  return summary;
}

// The bands run from score 0 upwards without gaps or overlaps and the last is open, so each score
// falls in exactly one of them.
std::vector<ScoreBand> MakeBands(const std::vector<TableResult>& tables) {
  int top = 0;
  // The limit is the highest 99th percentile of the tables but at least 100, so a few very long
  // games don't stretch the list.
  int limit = 100;
  // A set sorts the edges and merges those that tables share. The fixed 0 ensures a first band
  // even when no table has a threshold.
  std::set<int> edges = {0};
  for (const TableResult& table : tables) {
    for (const int t : table.thresholds) {
      if (t > 0) edges.insert(t);
      top = std::max(top, t);
    }
    limit = std::max(limit, Percentile(table.stats.endings, table.stats.games, 0.99));
  }
  // Steps of a hundred points, or a rounder step so that no more than 20 bands lie above the
  // last threshold.
  const int step = RoundStep(std::max(100.0, static_cast<double>(limit - top) / 20.0));
  // Steps count from 0, not from the last threshold, so these edges are round scores that fall
  // between the thresholds as well.
  for (int edge = step; edge <= limit; edge += step) edges.insert(edge);
  std::vector<ScoreBand> bands;
  for (auto it = edges.begin(); it != edges.end(); ++it) {
    if (*it > limit) break;
    ScoreBand band;
    band.from = *it;
    const auto next = std::next(it);
    // An edge past the limit counts as no edge: with edges 0, 100 and 150 and a limit of 120, the
    // band from 100 is open and takes in everything above.
    band.to = next == edges.end() || *next > limit ? -1 : *next - 1;
    bands.push_back(band);
    if (band.to < 0) break;
  }
  return bands;
}

// Adds the counts of the band with both ends included. The upper end is clipped to the vector, so
// a band that starts past its last score gives 0.
std::uint64_t SumOver(const std::vector<std::uint64_t>& counts, const ScoreBand& band) {
  std::uint64_t sum = 0;
  const std::size_t last =
      band.to < 0 ? counts.size()
                  : std::min<std::size_t>(counts.size(), static_cast<std::size_t>(band.to) + 1);
  for (std::size_t s = static_cast<std::size_t>(band.from); s < last; ++s) sum += counts[s];
  return sum;
}

std::string TextReport(const std::vector<TableResult>& tables, const RunSettings& settings) {
  std::ostringstream out;
  out << "brixa-balance: " << settings.games << " games per table, player "
      << PlayerName(settings.player) << ", seed " << settings.seed << ", drop cap "
      << settings.maxDrops << "\n\n";
  // Two more than the longest name, so that neighbouring names keep a gap.
  std::size_t width = 12;
  for (const TableResult& t : tables) width = std::max(width, t.name.size() + 2);
  constexpr std::size_t kLabel = 24;
  // Writes one line with a cell for each table. `cell` is a generic parameter because every lambda
  // passed in has its own type.
  auto row = [&](const std::string& label, auto cell) {
    out << PadRight(label, kLabel);
    for (const TableResult& t : tables) out << PadLeft(cell(t), width);
    out << "\n";
  };
  row("", [](const TableResult& t) { return t.name; });
  std::vector<Summary> summaries;
  for (const TableResult& t : tables) summaries.push_back(Summarize(t.stats));
  // Finds the summary by the position of `t` inside `tables`, so `t` must be a reference to an
  // element of that vector. A cell lambda that took its table by value would pass a copy, and the
  // index would be meaningless.
  auto summaryOf = [&](const TableResult& t) -> const Summary& {
    return summaries[static_cast<std::size_t>(&t - tables.data())];
  };
  row("games", [](const TableResult& t) { return std::to_string(t.stats.games); });
  row("mean score", [&](const TableResult& t) { return Fixed(summaryOf(t).mean, 1); });
  row("median score", [&](const TableResult& t) { return std::to_string(summaryOf(t).median); });
  row("10th percentile", [&](const TableResult& t) { return std::to_string(summaryOf(t).p10); });
  row("90th percentile", [&](const TableResult& t) { return std::to_string(summaryOf(t).p90); });
  row("drops per game", [&](const TableResult& t) { return Fixed(summaryOf(t).dropsPerGame, 1); });
  row("capped games", [](const TableResult& t) { return std::to_string(t.stats.capped); });

  const std::vector<ScoreBand> bands = MakeBands(tables);
  out << "\nhands with a piece that fits nowhere, by score when dealt\n";
  for (const ScoreBand& band : bands) {
    row("  " + band.Label(), [&](const TableResult& t) {
      // Divides by the hands dealt in this band, not by all hands, so a rarely reached band can
      // still show a high share.
      return Percent(SumOver(t.stats.deadDeals, band), SumOver(t.stats.deals, band));
    });
  }
  out << "\ngames ending in the band\n";
  for (const ScoreBand& band : bands) {
    row("  " + band.Label(), [&](const TableResult& t) {
      // Divides by all games of the table, so the column shows how its games spread over the
      // bands.
      return Percent(SumOver(t.stats.endings, band), t.stats.games);
    });
  }
  return out.str();
}

std::string JsonReport(const std::vector<TableResult>& tables, const RunSettings& settings) {
  using nlohmann::ordered_json;
  // ordered_json keeps keys in the order they are added, so the order of the assignments here is
  // the order in the output.
  ordered_json root;
  root["player"] = PlayerName(settings.player);
  root["seed"] = settings.seed;
  root["games"] = settings.games;
  root["maxDrops"] = settings.maxDrops;
  // Made once from all tables, so every table lists the same bands and entries can be matched by
  // position.
  const std::vector<ScoreBand> bands = MakeBands(tables);
  ordered_json list = ordered_json::array();
  for (const TableResult& t : tables) {
    const Summary s = Summarize(t.stats);
    ordered_json table;
    table["name"] = t.name;
    table["games"] = t.stats.games;
    table["mean"] = s.mean;
    table["median"] = s.median;
    table["p10"] = s.p10;
    table["p90"] = s.p90;
    table["dropsPerGame"] = s.dropsPerGame;
    table["capped"] = t.stats.capped;
    ordered_json bandList = ordered_json::array();
    for (const ScoreBand& band : bands) {
      const std::uint64_t deals = SumOver(t.stats.deals, band);
      const std::uint64_t dead = SumOver(t.stats.deadDeals, band);
      const std::uint64_t endings = SumOver(t.stats.endings, band);
      ordered_json b;
      b["from"] = band.from;
      // The open band has null as its upper end, so the internal -1 doesn't reach the output.
      b["to"] = band.to < 0 ? ordered_json(nullptr) : ordered_json(band.to);
      b["deals"] = deals;
      b["deadDeals"] = dead;
      // This is 0 both when no hand was dead and when none was dealt; "deals" beside it tells the
      // two apart.
      b["deadShare"] = Share(dead, deals);
      b["games"] = endings;
      b["gameShare"] = Share(endings, t.stats.games);
      bandList.push_back(std::move(b));
    }
    table["bands"] = std::move(bandList);
    list.push_back(std::move(table));
  }
  root["tables"] = std::move(list);
  return root.dump(2) + "\n";
}

std::string SvgReport(const std::vector<TableResult>& tables, const RunSettings& settings) {
  static const char* kColors[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9"};
  constexpr int kWidth = 1000;
  constexpr int kHeight = 460;
  constexpr int kPanelW = 400;
  constexpr int kPanelH = 300;
  constexpr int kTop = 90;
  const int lefts[2] = {70, 560};

  // Both panels share the score axis, up to where 99 percent of every table's games ended.
  int xmax = 100;
  for (const TableResult& t : tables) {
    xmax = std::max(xmax, Percentile(t.stats.endings, t.stats.games, 0.99));
  }
  // Aims at about five ticks, then rounds the axis up to a whole number of steps so that the last
  // tick meets the right edge. From 390 the step is 100 and the axis ends at 400, which makes a
  // bin 8 points wide.
  const int xstep = RoundStep(static_cast<double>(xmax) / 5.0);
  xmax = (xmax + xstep - 1) / xstep * xstep;
  constexpr int kBins = 50;
  const double binWidth = static_cast<double>(xmax) / kBins;

  // Score distribution: the share of games ending in each bin.
  std::vector<std::vector<double>> shares;
  double ymaxLeft = 0.0;
  for (const TableResult& t : tables) {
    std::vector<double> bin(kBins, 0.0);
    for (std::size_t s = 0; s < t.stats.endings.size(); ++s) {
      // With bins of 8 points, score 390 goes to bin 48. Scores from xmax upwards would land past
      // the last bin and are left out; without the check below they would write outside the
      // vector.
      const int b = static_cast<int>(static_cast<double>(s) / binWidth);
      if (b < kBins) bin[static_cast<std::size_t>(b)] += Share(t.stats.endings[s], t.stats.games);
    }
    for (const double v : bin) ymaxLeft = std::max(ymaxLeft, v);
    shares.push_back(std::move(bin));
  }
  const std::vector<ScoreBand> bands = MakeBands(tables);
  // One maximum over all tables, because their lines share the panel and its scale.
  double ymaxRight = 0.0;
  for (const TableResult& t : tables) {
    for (const ScoreBand& band : bands) {
      ymaxRight = std::max(ymaxRight,
                           Share(SumOver(t.stats.deadDeals, band), SumOver(t.stats.deals, band)));
    }
  }
  // Rounds a share up to the top of an axis: 0.18 is 18 percent, a fifth of that is 3.6, the step
  // is 5 and the top becomes 0.20. The minimum of 1 percent keeps the top above zero, and py
  // divides by it.
  auto niceTop = [](double v) {
    const double percent = std::max(1.0, v * 100.0);
    const int step = RoundStep(percent / 5.0);
    return static_cast<double>((static_cast<int>(std::ceil(percent)) + step - 1) / step * step) /
           100.0;
  };
  const double ytops[2] = {niceTop(ymaxLeft), niceTop(ymaxRight)};

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
      << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"20\" y=\"28\" font-size=\"17\" font-weight=\"bold\">brixa-balance: "
      << settings.games << " games per table, player " << PlayerName(settings.player)
      << "</text>\n";
  // Legend.
  int lx = 20;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    // The lines below pick their colour with the same index, which ties them to the legend. After
    // six tables the colours repeat.
    const char* color = kColors[i % (sizeof kColors / sizeof *kColors)];
    svg << "<rect x=\"" << lx << "\" y=\"44\" width=\"18\" height=\"4\" fill=\"" << color
        << "\"/><text x=\"" << lx + 24 << "\" y=\"51\">" << XmlEscape(tables[i].name)
        << "</text>\n";
    // The text can't be measured here, so 8 pixels a character is an estimate that places the next
    // entry.
    lx += 40 + static_cast<int>(tables[i].name.size()) * 8;
  }
  const std::string panelTitles[2] = {
      "Final score (share of games per " + Fixed(binWidth, binWidth < 10 ? 1 : 0) + " points)",
      "Hands with a piece that fits nowhere, by score"};
  for (int p = 0; p < 2; ++p) {
    const int x0 = lefts[p];
    // The bottom of the panel: y grows downwards in SVG, so larger values are drawn at a smaller
    // y.
    const int y0 = kTop + kPanelH;
    svg << "<text x=\"" << x0 << "\" y=\"" << kTop - 12 << "\" font-weight=\"bold\">"
        << XmlEscape(panelTitles[p]) << "</text>\n";
    svg << "<rect x=\"" << x0 << "\" y=\"" << kTop << "\" width=\"" << kPanelW << "\" height=\""
        << kPanelH << "\" fill=\"none\" stroke=\"#888\"/>\n";
    for (int v = 0; v <= xmax; v += xstep) {
      const double x = x0 + kPanelW * static_cast<double>(v) / xmax;
      svg << "<line x1=\"" << Fixed(x, 1) << "\" y1=\"" << y0 << "\" x2=\"" << Fixed(x, 1)
          << "\" y2=\"" << y0 + 5 << "\" stroke=\"#888\"/><text x=\"" << Fixed(x, 1) << "\" y=\""
          << y0 + 19 << "\" text-anchor=\"middle\">" << v << "</text>\n";
    }
    svg << "<text x=\"" << x0 + kPanelW / 2 << "\" y=\"" << y0 + 38
        << "\" text-anchor=\"middle\">score</text>\n";
    for (int k = 0; k <= 5; ++k) {
      const double value = ytops[p] * k / 5.0;
      const double y = y0 - kPanelH * k / 5.0;
      svg << "<line x1=\"" << x0 << "\" y1=\"" << Fixed(y, 1) << "\" x2=\"" << x0 + kPanelW
          << "\" y2=\"" << Fixed(y, 1) << "\" stroke=\"#eee\"/><text x=\"" << x0 - 6 << "\" y=\""
          << Fixed(y + 4, 1) << "\" text-anchor=\"end\">"
          << Fixed(value * 100.0, ytops[p] < 0.1 ? 1 : 0) << "%</text>\n";
    }
  }
  // Maps a score to a pixel and holds it at the right edge. With xmax 400, score 200 in the left
  // panel is 70 + 400 * 200 / 400 = 270.
  auto px = [&](int panel, double score) {
    return lefts[panel] + kPanelW * std::min(score, static_cast<double>(xmax)) / xmax;
  };
  // Share 0 lies at the bottom, y 390, and the top of the axis at y 90.
  auto py = [&](int panel, double share) {
    return kTop + kPanelH - kPanelH * std::min(share, ytops[panel]) / ytops[panel];
  };
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const char* color = kColors[i % (sizeof kColors / sizeof *kColors)];
    // Left: a step line of the score distribution.
    svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << color << "\" points=\"";
    // Two points at the same height for each bin, its left and right edge, give flat steps joined
    // by vertical lines.
    for (int b = 0; b < kBins; ++b) {
      const double y = py(0, shares[i][static_cast<std::size_t>(b)]);
      svg << Fixed(px(0, b * binWidth), 1) << "," << Fixed(y, 1) << " "
          << Fixed(px(0, (b + 1) * binWidth), 1) << "," << Fixed(y, 1) << " ";
    }
    svg << "\"/>\n";
    // Right: the dead-hand share at the middle of each band that saw hands.
    std::ostringstream points;
    // The dots are collected apart because circles can't stand inside the polyline's points
    // attribute; written after it, they are painted on top of the line.
    std::ostringstream dots;
    for (const ScoreBand& band : bands) {
      const std::uint64_t deals = SumOver(tables[i].stats.deals, band);
      // A band without hands gets no point, as a share of 0 would look like a measured one; the
      // line joins its neighbours instead.
      if (deals == 0) continue;
      // `to` is inclusive, hence the + 1: the band 30-59 is drawn at 45. The open band is taken to
      // end at xmax, so 300+ on an axis to 400 is drawn at 350.
      const double to = band.to < 0 ? std::max<double>(band.from + 1, xmax) : band.to + 1;
      const double mid = std::min((band.from + to) / 2.0, static_cast<double>(xmax));
      const double x = px(1, mid);
      const double y = py(1, Share(SumOver(tables[i].stats.deadDeals, band), deals));
      points << Fixed(x, 1) << "," << Fixed(y, 1) << " ";
      dots << "<circle cx=\"" << Fixed(x, 1) << "\" cy=\"" << Fixed(y, 1) << "\" r=\"3\" fill=\""
           << color << "\"/>";
    }
    svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << color << "\" points=\""
        << points.str() << "\"/>\n"
        << dots.str() << "\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace balance
