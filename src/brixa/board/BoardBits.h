#pragma once

#include <array>
#include <cstdint>

#include "brixa/board/BoardRules.h"
#include "brixa/pieces/ShapeText.h"

// The 9 by 9 board as one 128-bit word, for the questions that are asked thousands of times a
// second (where does a piece fit, what does a drop complete): cell (r, c) is bit 9 r + c, so a
// row is 9 consecutive bits and moving a shape one cell right or down is a shift by 1 or 9. The
// top 47 bits stay 0. The grid of colour numbers in BoardRules stays the board itself; a word is
// what its filled cells are at one moment.
namespace bitboard {

__extension__ typedef unsigned __int128 Bits;

constexpr int kSize = BoardRules::kSize;
constexpr int kCellCount = BoardRules::kCellCount;
constexpr int kLineCount = 3 * kSize;  // 9 rows, 9 columns, 9 boxes

constexpr Bits CellBit(int r, int c) { return Bits{1} << (r * kSize + c); }
constexpr Bits kAllCells = (Bits{1} << kCellCount) - 1;

inline int PopCount(Bits b) {
  return __builtin_popcountll(static_cast<std::uint64_t>(b)) +
         __builtin_popcountll(static_cast<std::uint64_t>(b >> 64));
}

// Index of the lowest set bit; b must not be 0.
inline int LowestBit(Bits b) {
  const auto low = static_cast<std::uint64_t>(b);
  if (low != 0) return __builtin_ctzll(low);
  return 64 + __builtin_ctzll(static_cast<std::uint64_t>(b >> 64));
}

// Index of the k-th set bit (counting from 0, lowest first); k must be below PopCount(b).
inline int SelectBit(Bits b, int k) {
  auto word = static_cast<std::uint64_t>(b);
  int base = 0;
  const int lowCount = __builtin_popcountll(word);
  if (k >= lowCount) {
    k -= lowCount;
    word = static_cast<std::uint64_t>(b >> 64);
    base = 64;
  }
  for (; k > 0; --k) word &= word - 1;
  return base + __builtin_ctzll(word);
}

// The cells of the 27 lines, in the order rows 0 to 8, columns 0 to 8, boxes 0 to 8, boxes
// numbered as BoardRules numbers them.
constexpr std::array<Bits, kLineCount> MakeLineMasks() {
  std::array<Bits, kLineCount> lines{};
  for (int i = 0; i < kSize; ++i) {
    for (int j = 0; j < kSize; ++j) {
      lines[static_cast<std::size_t>(i)] |= CellBit(i, j);
      lines[static_cast<std::size_t>(kSize + i)] |= CellBit(j, i);
      const BoardCell cell = BoardRules::BoxCell(i, j);
      lines[static_cast<std::size_t>(2 * kSize + i)] |= CellBit(cell.r, cell.c);
    }
  }
  return lines;
}
inline constexpr std::array<Bits, kLineCount> kLineMasks = MakeLineMasks();

// The full lines of a board among those in `lines` (bit k: line k of kLineMasks): how many,
// and the union of their cells. A drop can complete lines only through its own cells, so a
// caller passes the lines of the piece.
inline int FullLines(Bits board, std::uint32_t lines, Bits& cleared) {
  int count = 0;
  Bits cells = 0;
  for (; lines != 0; lines &= lines - 1) {
    const Bits line = kLineMasks[static_cast<std::size_t>(__builtin_ctz(lines))];
    if ((board & line) == line) {
      cells |= line;
      ++count;
    }
  }
  cleared = cells;
  return count;
}
// Every full line of a board.
inline int FullLines(Bits board, Bits& cleared) {
  return FullLines(board, (std::uint32_t{1} << kLineCount) - 1, cleared);
}

// The filled cells of a board (any colour number but 0).
inline Bits Filled(const BoardRules& board) { return board.FilledWord(); }

// A piece's grid as the board's words: its filled cells from the top-left grid cell and the
// anchors (top-left cells) at which its whole grid lies on the board. A grid larger than the
// board has no anchor; a grid without rows fits anywhere, as BoardRules::Fits has it.
struct PieceMask {
  int cellCount = 0;
  Bits cells = 0;
  Bits anchors = 0;
  std::array<std::uint8_t, kCellCount> offsets{};  // bit offset of each filled cell

  static PieceMask Of(const PieceGrid& grid) {
    PieceMask m;
    if (grid.rows > kSize || grid.cols > kSize) return m;
    for (int i = 0; i < grid.rows; ++i) {
      for (int j = 0; j < grid.cols; ++j) {
        if (grid.At(i, j) == 0) continue;
        m.cells |= CellBit(i, j);
        m.offsets[static_cast<std::size_t>(m.cellCount++)] =
            static_cast<std::uint8_t>(i * kSize + j);
      }
    }
    for (int r = 0; r + grid.rows <= kSize; ++r) {
      for (int c = 0; c + grid.cols <= kSize; ++c) m.anchors |= CellBit(r, c);
    }
    return m;
  }
  // The anchors at which the piece fits on a board with these cells filled.
  Bits Fits(Bits filled) const {
    const Bits empty = ~filled & kAllCells;
    Bits at = anchors;
    for (int k = 0; k < cellCount; ++k) at &= empty >> offsets[static_cast<std::size_t>(k)];
    return at;
  }
  // The piece's cells with its top-left grid cell on bit `anchor`.
  Bits At(int anchor) const { return cells << anchor; }
};

}  // namespace bitboard
