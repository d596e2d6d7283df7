/*
 * Deals hands of three by a table's rules. The constructor parses the table's rate texts once,
 * into rules that run parallel to the thresholds; DealShapes then picks a rule by score, three
 * groups, a shape from each, and shuffles them. Deal adds colours, while SimHands wraps the same
 * draws for the board's model. Every draw comes from the caller's random source, so the order of
 * the calls decides the hand.
 */
#include "SimDealer.h"

#include <string_view>
#include <utility>

#include "brixa/supply/DealingTable.h"
#include "brixa/supply/RandomBlock.h"

namespace balance {

// Keeps a pointer to the pieces, which must outlive the dealer.
SimDealer::SimDealer(const DealingTable& table, const PieceSet& pieces, int colorCount)
    : _thresholds(table.scoreTarget), _pieces(&pieces), _colorCount(colorCount) {
  for (const int threshold : _thresholds) {
    Rule rule;
    const std::string* text = table.Find(std::to_string(threshold));
    // The game deals from group 0 alone when the table has no entry for a threshold.
    const std::string_view rates = text != nullptr ? std::string_view(*text) : "1";
    std::size_t start = 0;
    // For "3:1" the first pass takes "3" and moves start to 2, the second takes "1" and stops. A
    // part that does not parse counts as 0, which keeps later rates at their group's index; parts
    // past MAX_GROUPS are ignored.
    while (rule.count < MAX_GROUPS) {
      const std::size_t colon = rates.find(':', start);
      const std::size_t end = colon == std::string_view::npos ? rates.size() : colon;
      float value = 0.0f;
      if (!RandomBlock::TryParseRate(rates.substr(start, end - start), value)) value = 0.0f;
      rule.rates[static_cast<std::size_t>(rule.count++)] = value;
      if (colon == std::string_view::npos) break;
      start = colon + 1;
    }
    _rules.push_back(rule);
  }
}

std::array<int, 3> SimDealer::ChooseGroups(const float* rates, int count, SimRandom& random) {
  // The choice works on a copy, so the rule's own rates stay the same for the next deal.
  std::array<float, MAX_GROUPS> weights{};
  for (int k = 0; k < count; ++k) weights[static_cast<std::size_t>(k)] = rates[k];
  return RandomBlock::ChooseGroups(weights.data(), count, random);
}

void SimDealer::Deal(int score, SimRandom& random, SimHand& hand) const {
  DealShapes(score, random, hand.piece);
  for (std::size_t i = 0; i < 3; ++i) hand.color[i] = random.Range(0, _colorCount);
}

void SimDealer::DealShapes(int score, SimRandom& random, std::array<int, 3>& piece) const {
  const int a = DealingTable::ChooseRule(_thresholds, score);
  static const Rule kGroupZero = [] {
    Rule rule;
    rule.rates[0] = 1.0f;
    rule.count = 1;
    return rule;
  }();
  const Rule& rule = _rules.empty() ? kGroupZero : _rules[static_cast<std::size_t>(a)];
  const std::array<int, 3> groups = ChooseGroups(rule.rates.data(), rule.count, random);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<int>& group = _pieces->groups[static_cast<std::size_t>(groups[i])];
    piece[i] = group[static_cast<std::size_t>(random.Range(0, static_cast<int>(group.size())))];
  }
  // Fisher-Yates from the end, as the dealer shuffles its list.
  for (int n = 3; n > 1;) {
    // Two draws: the first swaps slot 2 with one of 0 to 2, the second slot 1 with one of 0 to 1.
    // Draws 0 and 1 turn {10, 20, 30} into {30, 20, 10}.
    const int k = random.Range(0, n);
    --n;
    std::swap(piece[static_cast<std::size_t>(k)], piece[static_cast<std::size_t>(n)]);
  }
}

bool SimHands::DealPieces(int score, SimRandom& random, std::array<const DealtPiece*, 3>& hand) {
  std::array<int, 3> piece{};
  _table->DealShapes(score, random, piece);
  for (std::size_t i = 0; i < 3; ++i) {
    hand[i] = &_pieces->dealt[static_cast<std::size_t>(piece[i])];
  }
  return true;
}

// Uses up the same draws as DealPieces; the next call overwrites the returned texts.
const std::vector<std::string>& SimHands::DealHand(int score, SimRandom& random) {
  std::array<const DealtPiece*, 3> hand{};
  DealPieces(score, random, hand);
  _texts.resize(3);
  for (std::size_t i = 0; i < 3; ++i) _texts[i] = hand[i]->text;
  return _texts;
}

}  // namespace balance
