#pragma once

#include <array>
#include <string>

// Uses left of the two items, item 1 (a new hand) first, then item 2 (the bomb). A new game
// starts with one of each.
using ItemCounts = std::array<int, 2>;

// A game in progress as storage keeps it: the board text, the hand text, the score, the high
// score, the continue right and the items' uses left. An empty board text means no game is
// saved.
struct SavedGame {
  std::string board;
  std::string hand;
  int score = 0;
  int highScore = 0;
  bool canContinue = true;
  ItemCounts items{1, 1};
  friend bool operator==(const SavedGame&, const SavedGame&) = default;
};
