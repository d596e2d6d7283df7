#pragma once

#include <array>
#include <cstdint>

// The 9 by 9 board as one 128-bit word: cell (r, c) is bit 9 r + c, so a row is 9 consecutive
// bits and moving a shape one cell right or down is a shift by 1 or 9. The top 47 bits stay 0.
namespace balance {

__extension__ typedef unsigned __int128 Bits;

constexpr int kBoardSize = 9;
constexpr int kCellCount = kBoardSize * kBoardSize;
constexpr int kLineCount = 27;  // 9 rows, 9 columns, 9 boxes

constexpr Bits CellBit(int r, int c) { return Bits{1} << (r * kBoardSize + c); }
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

// The cells of the 27 lines, in the order rows 0 to 8, columns 0 to 8, boxes 0 to 8. Box b
// covers rows 3 (b mod 3) on and columns 3 (b div 3) on, as on the game's board.
constexpr std::array<Bits, kLineCount> MakeLineMasks() {
  std::array<Bits, kLineCount> lines{};
  for (int i = 0; i < kBoardSize; ++i) {
    for (int j = 0; j < kBoardSize; ++j) {
      lines[static_cast<std::size_t>(i)] |= CellBit(i, j);
      lines[static_cast<std::size_t>(kBoardSize + i)] |= CellBit(j, i);
      const int top = 3 * (i % 3);
      const int left = 3 * (i / 3);
      lines[static_cast<std::size_t>(2 * kBoardSize + i)] |= CellBit(top + j / 3, left + j % 3);
    }
  }
  return lines;
}
inline constexpr std::array<Bits, kLineCount> kLineMasks = MakeLineMasks();

// The completed lines of a board: how many, and the union of their cells.
inline int CompletedLines(Bits board, Bits& cleared) {
  int count = 0;
  Bits cells = 0;
  for (const Bits line : kLineMasks) {
    if ((board & line) == line) {
      cells |= line;
      ++count;
    }
  }
  cleared = cells;
  return count;
}

// The completed lines among those in `lines` (bit k: line k of kLineMasks). A drop can only
// complete lines through its own cells, so the caller passes the piece's lines.
inline int CompletedLines(Bits board, std::uint32_t lines, Bits& cleared) {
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

// Clearing points of a drop that completes `completed` lines at once: the game's points table
// (0, 10, 30, 50, 100, 150) and 50 more for each line beyond five.
inline int ClearingPoints(int completed) {
  constexpr std::array<int, 6> kTable = {0, 1, 3, 5, 10, 15};
  if (completed <= 0) return 0;
  if (completed <= 5) return kTable[static_cast<std::size_t>(completed)] * 10;
  return kTable[5] * 10 + (completed - 5) * 50;
}

}  // namespace balance
