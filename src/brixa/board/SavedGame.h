#pragma once

#include <string>

// A game in progress as storage keeps it: the board text, the hand text, the score, the high
// score and the continue right. An empty board text means no game is saved.
struct SavedGame {
  std::string board;
  std::string hand;
  int score = 0;
  int highScore = 0;
  bool canContinue = true;
  friend bool operator==(const SavedGame&, const SavedGame&) = default;
};
