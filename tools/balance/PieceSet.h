#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Bitboard.h"

struct BP_BlockPatternGroup;

namespace balance {

// One shape of the catalogue in bitboard form.
struct PieceShape {
  std::string text;  // its shape text
  int rows = 0;      // its grid's size
  int cols = 0;
  int cellCount = 0;  // filled cells: the points of a drop before any clearing
  Bits cells = 0;     // the filled cells with the grid's top-left cell on (0, 0)
  Bits anchors = 0;   // the top-left cells at which the whole grid lies on the board
  std::array<std::uint8_t, kCellCount> offsets{};  // bit offset of each filled cell
  std::array<std::uint32_t, kCellCount> lines{};   // [anchor]: the lines through the cells

  // Top-left cells at which the piece fits on `board`: every filled cell lands on an empty
  // cell and the grid's rectangle lies on the board (as the game's game-over test tries them).
  Bits Fits(Bits board) const {
    const Bits empty = ~board & kAllCells;
    Bits at = anchors;
    for (int k = 0; k < cellCount; ++k) at &= empty >> offsets[static_cast<std::size_t>(k)];
    return at;
  }
  // The piece's cells with its top-left grid cell on bit `anchor`.
  Bits At(int anchor) const { return cells << anchor; }
  // Lines the piece completes when dropped at `anchor` on `board` (which must not hold it yet),
  // and the union of their cells.
  int LinesCompleted(Bits board, int anchor, Bits& cleared) const {
    return CompletedLines(board | At(anchor), lines[static_cast<std::size_t>(anchor)], cleared);
  }
};

// The catalogue's shapes by group, each group a list of indices into `shapes` in catalogue
// order (a text listed twice is there twice, as in the game).
class PieceSet {
 public:
  // Parses every text of the catalogue with the game's shape parser; false with `error` set
  // when a text is malformed.
  bool Build(const BP_BlockPatternGroup& catalogue, std::string& error);

  std::vector<PieceShape> shapes;
  std::vector<std::vector<int>> groups;
};

}  // namespace balance
