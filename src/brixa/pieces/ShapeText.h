#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A piece's shape as an integer grid: `rows` by `cols`, row 0 at the top, column 0 at the left,
// each element 1 (filled) or 0 (empty).
struct PieceGrid {
  int rows = 0;
  int cols = 0;
  std::vector<int> cells;  // row-major
  int At(int i, int j) const {
    return cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(j)];
  }
};

// Parses a shape text ("1:0\n1:1"): rows joined by "\n", cells "0" or "1" joined by ":".
// Refills `out` in place (no new allocation once its capacity suffices). On a malformed text
// logs an error naming it and returns false, leaving out empty (rows = cols = 0).
bool ParseShapeText(std::string_view text, PieceGrid& out);
