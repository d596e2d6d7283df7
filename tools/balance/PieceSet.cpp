/*
 * Turns the catalogue's shape texts into the indexed shapes that the simulator plays with, working
 * out in advance which lines each shape touches from each anchor so that a drop tests those alone.
 */
#include "PieceSet.h"

#include "brixa/pieces/ShapeText.h"
#include "brixa/supply/BP_BlockPatternGroup.h"

namespace balance {

// Starts afresh on each call, so earlier indices and pointers into the vectors no longer hold. On
// failure the shapes parsed so far stay in place.
bool PieceSet::Build(const BP_BlockPatternGroup& catalogue, std::string& error) {
  shapes.clear();
  dealt.clear();
  groups.assign(catalogue.listBlockGroup.size(), {});
  PieceGrid grid;
  for (std::size_t g = 0; g < catalogue.listBlockGroup.size(); ++g) {
    for (const std::string& text : catalogue.listBlockGroup[g].patterns) {
      if (!ParseShapeText(text, grid)) {
        error = "group " + std::to_string(g) + " holds a malformed shape";
        return false;
      }
      PieceShape shape;
      static_cast<bitboard::PieceMask&>(shape) = bitboard::PieceMask::Of(grid);
      shape.text = text;
      shape.rows = grid.rows;
      shape.cols = grid.cols;
      // A grid larger than the board has no anchor: it never fits.
      for (Bits at = shape.anchors; at != 0; at &= at - 1) {
        const int anchor = LowestBit(at);
        const Bits placed = shape.At(anchor);
        std::uint32_t through = 0;
        for (int k = 0; k < kLineCount; ++k) {
          if ((placed & bitboard::kLineMasks[static_cast<std::size_t>(k)]) != 0) {
            through |= 1u << k;
          }
        }
        shape.lines[static_cast<std::size_t>(anchor)] = through;
      }
      // The index is the size before the push. Both vectors grow together, which IndexOf relies
      // on, and the shape is copied into dealt before it is moved away.
      groups[g].push_back(static_cast<int>(shapes.size()));
      dealt.push_back({text, grid, shape});
      shapes.push_back(std::move(shape));
    }
  }
  return true;
}

}  // namespace balance
