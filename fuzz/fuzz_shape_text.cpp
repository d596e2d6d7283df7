// Shape text parser: any bytes are refused (leaving an empty grid) or give a grid of 0 and 1
// whose shape text is exactly the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/pieces/ShapeText.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static PieceGrid grid;  // reused, as the game reuses a piece's grid
  if (!ParseShapeText(text, grid)) {
    Check(grid.rows == 0 && grid.cols == 0 && grid.cells.empty());
    return 0;
  }
  Check(grid.rows > 0 && grid.cols > 0);
  Check(grid.cells.size() ==
        static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.cols));
  std::string back;
  for (int i = 0; i < grid.rows; ++i) {
    if (i > 0) back += '\n';
    for (int j = 0; j < grid.cols; ++j) {
      const int cell = grid.At(i, j);
      Check(cell == 0 || cell == 1);
      if (j > 0) back += ':';
      back += static_cast<char>('0' + cell);
    }
  }
  Check(back == text);
  return 0;
}
