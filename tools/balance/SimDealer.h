#pragma once

#include <array>
#include <string>
#include <vector>

#include "PieceSet.h"
#include "SimRandom.h"
#include "brixa/board/HandDealer.h"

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
  // The hand's three shapes alone, without their colours (the first draws of Deal).
  void DealShapes(int score, SimRandom& random, std::array<int, 3>& piece) const;
  // The weighted choice of three group numbers for a rate list.
  static std::array<int, 3> ChooseGroups(const float* rates, int count, SimRandom& random);

  const std::vector<int>& thresholds() const { return _thresholds; }
  int colorCount() const { return _colorCount; }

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

// A table's deals as a game of the board's model takes them: the pieces of the piece set,
// dealt with the table's draws (the colours are the game's own draws after them). One a game;
// the table and the pieces are shared and must outlive it.
class SimHands final : public HandDealer {
 public:
  SimHands(const SimDealer& table, const PieceSet& pieces) : _table(&table), _pieces(&pieces) {}

  bool DealPieces(int score, SimRandom& random, std::array<const DealtPiece*, 3>& hand) override;
  // The same deal as texts.
  const std::vector<std::string>& DealHand(int score, SimRandom& random) override;

 private:
  const SimDealer* _table;
  const PieceSet* _pieces;
  std::vector<std::string> _texts;
};

}  // namespace balance
