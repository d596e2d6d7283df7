#pragma once

#include <array>
#include <string>
#include <vector>

#include "PieceSet.h"
#include "SimRandom.h"

struct DealingTable;

namespace balance {

// A dealt hand: three shapes (indices into the piece set) and their colour codes, by slot.
struct SimHand {
  std::array<int, 3> piece{};
  std::array<int, 3> color{};
};

// The game's dealing rules with the state of one deal kept by the caller: the threshold
// table picks a rate list, the weighted choice picks three groups (with its weight updates),
// each group gives one shape at random, the three are shuffled, and each piece of the hand
// then draws its colour. The draws are the game's own, in the game's order, so a SimRandom
// seeded like the game's Random deals the same hands.
class SimDealer {
 public:
  // At most this many groups in a rate list (the catalogue has five).
  static constexpr int MAX_GROUPS = 16;

  // `table` must have passed the game's checks against the catalogue of `pieces`.
  SimDealer(const DealingTable& table, const PieceSet& pieces, int colorCount);

  void Deal(int score, SimRandom& random, SimHand& hand) const;
  // The weighted choice of three group numbers for a rate list.
  static std::array<int, 3> ChooseGroups(const float* rates, int count, SimRandom& random);

  const std::vector<int>& thresholds() const { return _thresholds; }

 private:
  struct Rule {
    std::array<float, MAX_GROUPS> rates{};
    int count = 0;
  };
  std::vector<int> _thresholds;
  std::vector<Rule> _rules;
  const PieceSet* _pieces;
  int _colorCount;
};

}  // namespace balance
