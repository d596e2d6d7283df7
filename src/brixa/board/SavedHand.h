#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The saved hand text: the shape texts of the hand's slots, slot 0 first, joined by "|"; an
// empty entry is a slot whose piece is already placed ("1:1||1" holds slots 0 and 2).
class SavedHand {
 public:
  static constexpr char SEPARATOR = '|';

  // Reads `text` into exactly `slotCount` entries of `slots` (reusing its strings). Entries
  // beyond the last slot are dropped, missing ones count as placed, and an entry that is not a
  // well-formed shape text is left empty; each of these is logged. Returns the number of slots
  // that hold a piece.
  static int Parse(std::string_view text, std::size_t slotCount, std::vector<std::string>& slots);

  // The hand text of `slots`, written into `out` (cleared first).
  static void Format(const std::vector<std::string>& slots, std::string& out);
};
