#include "PieceSet.h"

#include "brixa/pieces/ShapeText.h"
#include "brixa/supply/BP_BlockPatternGroup.h"

namespace balance {

bool PieceSet::Build(const BP_BlockPatternGroup& catalogue, std::string& error) {
  shapes.clear();
  groups.assign(catalogue.listBlockGroup.size(), {});
  PieceGrid grid;
  for (std::size_t g = 0; g < catalogue.listBlockGroup.size(); ++g) {
    for (const std::string& text : catalogue.listBlockGroup[g].patterns) {
      if (!ParseShapeText(text, grid)) {
        error = "group " + std::to_string(g) + " holds a malformed shape";
        return false;
      }
      PieceShape shape;
      shape.text = text;
      shape.rows = grid.rows;
      shape.cols = grid.cols;
      if (grid.rows <= kBoardSize && grid.cols <= kBoardSize) {
        for (int i = 0; i < grid.rows; ++i) {
          for (int j = 0; j < grid.cols; ++j) {
            if (grid.At(i, j) == 0) continue;
            shape.cells |= CellBit(i, j);
            shape.offsets[static_cast<std::size_t>(shape.cellCount++)] =
                static_cast<std::uint8_t>(i * kBoardSize + j);
          }
        }
        for (int r = 0; r + grid.rows <= kBoardSize; ++r) {
          for (int c = 0; c + grid.cols <= kBoardSize; ++c) {
            shape.anchors |= CellBit(r, c);
            const Bits placed = shape.cells << (r * kBoardSize + c);
            std::uint32_t through = 0;
            for (int k = 0; k < kLineCount; ++k) {
              if ((placed & kLineMasks[static_cast<std::size_t>(k)]) != 0) through |= 1u << k;
            }
            shape.lines[static_cast<std::size_t>(r * kBoardSize + c)] = through;
          }
        }
      }  // a grid larger than the board never fits: no anchors
      groups[g].push_back(static_cast<int>(shapes.size()));
      shapes.push_back(std::move(shape));
    }
  }
  return true;
}

}  // namespace balance
