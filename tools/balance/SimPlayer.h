#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "PieceSet.h"
#include "SimRandom.h"
#include "brixa/board/BoardGame.h"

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

// A game's turn as the players look at it: the board's filled cells, and by slot the pieces
// not yet placed (their shapes in the piece set) and where they fit.
struct Turn {
  Bits board = 0;
  unsigned remaining = 0;  // bit s: slot s not yet placed in this hand
  std::array<Bits, 3> fits{};
  std::array<int, 3> piece{};  // index into the piece set; -1 for a placed slot
  std::array<const PieceShape*, 3> shapes{};

  // The turn of a game dealt from the piece set (SimHands).
  static Turn Of(const BoardGame& game, const PieceSet& pieces);
  bool Remaining(int slot) const { return (remaining >> slot) & 1u; }
  const PieceShape& Shape(int slot) const { return *shapes[static_cast<std::size_t>(slot)]; }
  bool Over() const { return (fits[0] | fits[1] | fits[2]) == 0; }
};

// Chooses the next drop of a game that is not over. Keeps no state beyond the lookahead's plan
// for the rest of the hand it was made for; random choices come from the caller's source.
class SimPlayer {
 public:
  explicit SimPlayer(PlayerKind kind) : _kind(kind) {}

  Move Choose(const Turn& game, SimRandom& random);
  struct LastPieceMemo;
  // Forgets the plan of an earlier game.
  void NewGame() { _planLength = _planNext = 0; }

 private:
  Move ChooseRandom(const Turn& game, SimRandom& random) const;
  Move ChooseGreedy(const Turn& game, SimRandom& random) const;
  Move ChooseLookahead(const Turn& game);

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
