#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct BP_BlockPatternGroup;
struct DealingTableRead;

// Which groups a hand is dealt from, by score: an ordered list of (threshold, rate list). An
// entry applies once the score has reached its threshold; the k-th number of its rate list is
// the weight of catalogue group k at the first draw of a hand.
struct DealingTable {
  // The thresholds in table order.
  std::vector<int> scoreTarget;
  // Threshold text -> rate list text, in table order.
  std::vector<std::pair<std::string, std::string>> dictScoreGroup;

  // The table the game ships with.
  static DealingTable BuiltIn();

  // The entry for a score: the last one in table order whose threshold the score has reached,
  // or the first entry when it has reached none.
  int ChooseRule(int currentScore) const { return ChooseRule(scoreTarget, currentScore); }
  static int ChooseRule(const std::vector<int>& thresholds, int currentScore);
  // The rate list stored under a threshold text, or nullptr.
  const std::string* Find(std::string_view threshold) const {
    return Find(dictScoreGroup, threshold);
  }
  static const std::string* Find(const std::vector<std::pair<std::string, std::string>>& entries,
                                 std::string_view threshold);

  // Reads a stored dealing configuration text: a JSON object whose member names are thresholds
  // written exactly as an integer prints and whose values are rate lists, as strings or numbers.
  // Every rate list may only name groups that `catalogue` has and that hold a shape; a null
  // catalogue has none. Any text at all gives a result; nothing throws.
  static DealingTableRead Read(std::string_view text, const BP_BlockPatternGroup* catalogue);
};

// What reading a stored dealing configuration text gave.
struct DealingTableRead {
  enum class Outcome {
    Empty,        // nothing stored
    NotAnObject,  // not JSON, or JSON of another kind than an object
    Refused,      // an object that breaks the table's limits; `error` says how
    Accepted,     // `table` holds it
  };
  Outcome outcome = Outcome::Empty;
  DealingTable table;
  std::string error;
};
