/*
 * Reads catalogue text line by line into a flat list, then sorts that list by grade into groups.
 * ParsePatterns keeps one Entry at a time: a grade line opens it, shape rows extend it, and Close
 * checks it and moves it to the list. LoadGroups chains the file read, the parse and the sorting,
 * then looks for groups left empty.
 */
#include "brixa/supply/PatternCatalogue.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"

namespace {

constexpr std::string_view kGrade = "grade ";

// Built only when it goes somewhere: a damaged catalogue may have a fault on every line.
void Report(int line, std::string_view what) {
  if (!engine::Log::ErrorWanted()) return;
  engine::Log::Error("Pattern catalogue line " + std::to_string(line) + ": " + std::string(what));
}

// The entry being read: its grade (0 when its grade line was bad) and its rows.
struct Entry {
  bool open = false;
  int line = 0;
  int grade = 0;
  std::string text;
  int rows = 0;
};

void Close(Entry& entry, BP_BlockPatterns& out, PieceGrid& scratch) {
  // Lets Close be called at every possible end: after a blank line has closed an entry, the next
  // grade line finds nothing to do.
  if (!entry.open) return;
  entry.open = false;
  if (entry.grade == 0) return;  // already reported
  if (entry.rows == 0) {
    Report(entry.line, "the entry has no shape");
    return;
  }
  // The parsed grid is only a validity check; the list keeps the text.
  if (!ParseShapeText(entry.text, scratch)) {
    Report(entry.line, "the entry's shape is malformed");
    return;
  }
  BP_BlockPattern pattern(std::move(entry.text));
  pattern.score = entry.grade;
  out.blockPatterns.push_back(std::move(pattern));
  entry.text.clear();
}

}  // namespace

BP_BlockPatterns PatternCatalogue::ParsePatterns(std::string_view text) {
  BP_BlockPatterns out;
  PieceGrid scratch;
  Entry entry;
  int lineNumber = 0;
  std::size_t start = 0;
  // The "<=" admits an empty last line when the text ends in a line feed or is empty.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Tested before the blank line check and without closing the entry, so a comment between two
    // rows does not split a shape.
    if (!line.empty() && line.front() == '#') continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      Close(entry, out, scratch);
      continue;
    }
    if (line.substr(0, kGrade.size()) == kGrade) {
      Close(entry, out, scratch);
      const std::string_view number = line.substr(kGrade.size());
      int grade = 0;
      const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), grade);
      // Opened before the grade is judged. With grade 0 the rows below still gather here and Close
      // drops them, so a bad grade is reported once and not again for each row.
      entry = Entry{true, lineNumber, 0, {}, 0};
      // The ptr test refuses anything after the number, such as "3x" or a trailing space.
      if (ec != std::errc() || ptr != number.data() + number.size() || grade < 1 ||
          grade > GROUP_COUNT) {
        if (engine::Log::ErrorWanted()) {
          Report(lineNumber, "\"" + engine::Excerpt(line) + "\" is not a grade from 1 to 5");
        }
      } else {
        entry.grade = grade;
      }
      continue;
    }
    if (!entry.open) {
      Report(lineNumber, "a shape row outside an entry");
      continue;
    }
    // Line feeds go only between rows, so the text never ends in one.
    if (entry.rows > 0) entry.text += '\n';
    entry.text.append(line);
    ++entry.rows;
  }
  // A text without a closing blank line still has its last entry open here.
  Close(entry, out, scratch);
  return out;
}

bool PatternCatalogue::LoadPatterns(const std::string& path, BP_BlockPatterns& out) {
  out.blockPatterns.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    engine::Log::Error("Pattern catalogue: cannot read " + path);
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    engine::Log::Error("Pattern catalogue: cannot read " + path);
    return false;
  }
  out = ParsePatterns(text.str());
  return true;
}

void PatternCatalogue::GroupPatterns(const BP_BlockPatterns& patterns,
                                     BP_BlockPatternGroup& group) {
  group.listBlockGroup = std::vector<ListGroup>(GROUP_COUNT);
  for (const BP_BlockPattern& p : patterns.blockPatterns) {
    // Also guards the index below, since the list need not come from ParsePatterns.
    if (p.score < 1 || p.score > GROUP_COUNT) {
      engine::Log::Error("Pattern of grade " + std::to_string(p.score) +
                         " has no group; it is left out");
      continue;
    }
    group.listBlockGroup[static_cast<std::size_t>(p.score - 1)].patterns.push_back(p.text);
  }
}

bool PatternCatalogue::LoadGroups(const std::string& path, BP_BlockPatternGroup& group) {
  BP_BlockPatterns patterns;
  const bool read = LoadPatterns(path, patterns);
  // Runs even after a failed read: the empty list then leaves five empty groups instead of the old
  // shapes.
  GroupPatterns(patterns, group);
  if (!read) return false;
  bool complete = true;
  for (int k = 0; k < GROUP_COUNT; ++k) {
    if (group.listBlockGroup[static_cast<std::size_t>(k)].patterns.empty()) {
      engine::Log::Error("Pattern catalogue " + path + ": group " + std::to_string(k) +
                         " has no shape");
      // The loop goes on, so every empty group is logged in one run.
      complete = false;
    }
  }
  return complete;
}
