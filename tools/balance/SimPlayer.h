#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "SimGame.h"
#include "SimRandom.h"

namespace balance {

enum class PlayerKind {
  Random,     // a uniformly chosen legal placement of a remaining piece
  Greedy,     // the placement that completes the most lines, ties broken at random
  Lookahead,  // the best order and placements of the rest of the hand
};

std::optional<PlayerKind> ParsePlayerKind(std::string_view name);
const char* PlayerName(PlayerKind kind);

struct Move {
  int slot = -1;
  int anchor = 0;  // bit index of the top-left grid cell: 9 row + column
};

// Chooses the next drop of a game that is not over. Keeps no state beyond the lookahead's plan
// for the rest of the hand it was made for; random choices come from the caller's source.
class SimPlayer {
 public:
  explicit SimPlayer(PlayerKind kind) : _kind(kind) {}

  Move Choose(const SimGame& game, SimRandom& random);
  struct LastPieceMemo;
  // Forgets the plan of an earlier game.
  void NewGame() { _planLength = _planNext = 0; }

 private:
  Move ChooseRandom(const SimGame& game, SimRandom& random) const;
  Move ChooseGreedy(const SimGame& game, SimRandom& random) const;
  Move ChooseLookahead(const SimGame& game);

  PlayerKind _kind;
  // The lookahead's plan: the moves left for the hand, and the board and hand it expects.
  std::array<Move, 3> _plan{};
  int _planLength = 0;
  int _planNext = 0;
  Bits _planBoard = 0;
  unsigned _planRemaining = 0;
  std::shared_ptr<LastPieceMemo> _memo;  // made on the lookahead's first search
};

}  // namespace balance
