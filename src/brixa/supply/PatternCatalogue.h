#pragma once

#include <string>
#include <string_view>

#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockPatterns.h"

// The game's pattern catalogue file (data/patterns.txt): the flat pattern list with a grade
// per shape, and its sorting into the five groups the dealer reads.
//
// File format: an entry is a line "grade N" (N from 1 to 5) followed by the rows of its shape
// text, one per line. An entry ends at a blank line, at the next "grade" line or at the end of
// the file; lines starting with "#" are comments. A damaged entry (a bad grade, no rows, a
// malformed shape, rows outside an entry) is logged and left out; the rest still loads.
class PatternCatalogue {
 public:
  static constexpr int GROUP_COUNT = 5;
  // Where the catalogue lives, relative to the game's data folder root.
  static constexpr std::string_view DEFAULT_PATH = "data/patterns.txt";

  // The flat list of a catalogue text, in file order.
  static BP_BlockPatterns ParsePatterns(std::string_view text);
  // Reads a catalogue file into `out`; false with a logged error (and `out` empty) when the
  // file cannot be read.
  static bool LoadPatterns(const std::string& path, BP_BlockPatterns& out);
  // Replaces the groups of `group` by five new ones and appends every text of grade g to group
  // g - 1, in list order. A pattern graded outside 1 to 5 has no group: logged and left out.
  static void GroupPatterns(const BP_BlockPatterns& patterns, BP_BlockPatternGroup& group);
  // Loads a catalogue file and sorts it into `group`; false with a logged error when the file
  // cannot be read or leaves one of the five groups empty.
  static bool LoadGroups(const std::string& path, BP_BlockPatternGroup& group);
};
