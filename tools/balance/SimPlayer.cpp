#include "SimPlayer.h"

#include <cstdint>
#include <vector>

namespace balance {

namespace {

// A plan for the rest of a hand, compared by pieces placed, then lines cleared, then empty
// cells left.
struct Plan {
  int placed = 0;
  int lines = 0;
  int emptyCells = 0;
  std::array<Move, 3> moves{};
  bool BetterThan(const Plan& other) const {
    if (placed != other.placed) return placed > other.placed;
    if (lines != other.lines) return lines > other.lines;
    return emptyCells > other.emptyCells;
  }
};

}  // namespace

// The best plans for the last piece of a hand, by board: different orders of the first two
// pieces often leave the same board. An entry is valid for the search it was made in only.
struct SimPlayer::LastPieceMemo {
  struct Entry {
    Bits board = 0;
    unsigned search = 0;  // the search that made it; 0 for none
    unsigned slot = 0;
    Plan plan;
  };
  static constexpr std::size_t SIZE = 1 << 14;
  std::vector<Entry> entries = std::vector<Entry>(SIZE);
  unsigned search = 0;

  static std::size_t Index(Bits board, unsigned slot) {
    const auto low = static_cast<std::uint64_t>(board);
    const auto high = static_cast<std::uint64_t>(board >> 64);
    const std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15ull) ^ slot) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h >> 50);  // 14 bits
  }
};

namespace {

Plan Search(const Turn& game, Bits board, unsigned remaining, int depth,
            SimPlayer::LastPieceMemo* memo) {
  Plan best;
  best.emptyCells = kCellCount - PopCount(board);
  if (depth >= 3) return best;  // a hand has three pieces
  // The last piece of a full hand: its plans depend on the board alone.
  SimPlayer::LastPieceMemo::Entry* entry = nullptr;
  if (memo != nullptr && depth == 2) {
    entry = &memo->entries[SimPlayer::LastPieceMemo::Index(board, remaining)];
    if (entry->search == memo->search && entry->board == board && entry->slot == remaining) {
      return entry->plan;
    }
  }
  for (int slot = 0; slot < 3; ++slot) {
    if (((remaining >> slot) & 1u) == 0) continue;
    // Two remaining slots with the same shape give the same plans: try the first only.
    bool repeat = false;
    for (int earlier = 0; earlier < slot; ++earlier) {
      repeat = repeat || (((remaining >> earlier) & 1u) != 0 &&
                          game.piece[static_cast<std::size_t>(earlier)] ==
                              game.piece[static_cast<std::size_t>(slot)]);
    }
    if (repeat) continue;
    const PieceShape& shape = game.Shape(slot);
    for (Bits at = shape.Fits(board); at != 0; at &= at - 1) {
      const int anchor = LowestBit(at);
      Bits cleared = 0;
      const int lines = shape.LinesCompleted(board, anchor, cleared);
      const Bits next = (board | shape.At(anchor)) & ~cleared;
      Plan plan = Search(game, next, remaining & ~(1u << slot), depth + 1, memo);
      plan.placed += 1;
      plan.lines += lines;
      plan.moves[static_cast<std::size_t>(depth)] = {slot, anchor};
      if (plan.BetterThan(best)) best = plan;
    }
  }
  if (entry != nullptr) *entry = {board, memo->search, remaining, best};
  return best;
}

}  // namespace

Turn Turn::Of(const BoardGame& game, const PieceSet& pieces) {
  Turn turn;
  turn.board = bitboard::Filled(game._boardCells);
  for (int slot = 0; slot < 3; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    const int index = pieces.IndexOf(game.Piece(slot));
    turn.piece[s] = index;
    if (index < 0) continue;
    turn.remaining |= 1u << slot;
    turn.shapes[s] = &pieces.shapes[static_cast<std::size_t>(index)];
    turn.fits[s] = game.FitMask(slot);
  }
  return turn;
}

std::optional<PlayerKind> ParsePlayerKind(std::string_view name) {
  if (name == "random") return PlayerKind::Random;
  if (name == "greedy") return PlayerKind::Greedy;
  if (name == "lookahead") return PlayerKind::Lookahead;
  return std::nullopt;
}

const char* PlayerName(PlayerKind kind) {
  switch (kind) {
    case PlayerKind::Random:
      return "random";
    case PlayerKind::Greedy:
      return "greedy";
    case PlayerKind::Lookahead:
      return "lookahead";
  }
  return "random";
}

Move SimPlayer::Choose(const Turn& game, SimRandom& random) {
  switch (_kind) {
    case PlayerKind::Random:
      return ChooseRandom(game, random);
    case PlayerKind::Greedy:
      return ChooseGreedy(game, random);
    case PlayerKind::Lookahead:
      return ChooseLookahead(game);
  }
  return {};
}

Move SimPlayer::ChooseRandom(const Turn& game, SimRandom& random) const {
  const std::array<int, 3> counts = {PopCount(game.fits[0]), PopCount(game.fits[1]),
                                     PopCount(game.fits[2])};
  int k = random.Range(0, counts[0] + counts[1] + counts[2]);
  for (int slot = 0; slot < 3; ++slot) {
    const int n = counts[static_cast<std::size_t>(slot)];
    if (k < n) return {slot, SelectBit(game.fits[static_cast<std::size_t>(slot)], k)};
    k -= n;
  }
  return {};
}

Move SimPlayer::ChooseGreedy(const Turn& game, SimRandom& random) const {
  // Slots in order, places by row then column, ties by reservoir choice: the order and the
  // draws of the game's own automatic player.
  Move best;
  int bestLines = -1;
  int ties = 0;
  for (int slot = 0; slot < 3; ++slot) {
    if (!game.Remaining(slot)) continue;
    const PieceShape& shape = game.Shape(slot);
    for (Bits at = game.fits[static_cast<std::size_t>(slot)]; at != 0; at &= at - 1) {
      const int anchor = LowestBit(at);
      Bits cleared = 0;
      const int lines = shape.LinesCompleted(game.board, anchor, cleared);
      if (lines > bestLines) {
        bestLines = lines;
        ties = 1;
        best = {slot, anchor};
      } else if (lines == bestLines && random.Range(0, ++ties) == 0) {
        best = {slot, anchor};
      }
    }
  }
  return best;
}

Move SimPlayer::ChooseLookahead(const Turn& game) {
  if (_planNext < _planLength && game.board == _planBoard && game.remaining == _planRemaining) {
    const Move move = _plan[static_cast<std::size_t>(_planNext)];
    if ((game.fits[static_cast<std::size_t>(move.slot)] >> move.anchor) & 1u) {
      // Follow the plan; remember the board it leads to after this move.
      const PieceShape& shape = game.Shape(move.slot);
      Bits cleared = 0;
      shape.LinesCompleted(game.board, move.anchor, cleared);
      _planBoard = (game.board | shape.At(move.anchor)) & ~cleared;
      _planRemaining = game.remaining & ~(1u << move.slot);
      ++_planNext;
      return move;
    }
  }
  if (!_memo) _memo = std::make_shared<LastPieceMemo>();
  if (++_memo->search == 0) {
    // After four billion searches the counter wraps: forget every entry.
    for (auto& e : _memo->entries) e.search = 0;
    _memo->search = 1;
  }
  const Plan plan = Search(game, game.board, game.remaining, 0, _memo.get());
  _plan = plan.moves;
  _planLength = plan.placed;
  _planNext = 0;
  _planBoard = game.board;
  _planRemaining = game.remaining;
  if (_planLength == 0) return {};
  return ChooseLookahead(game);
}

}  // namespace balance
