#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brixa/board/BoardBits.h"
#include "brixa/board/HandDealer.h"

struct BP_BlockPatternGroup;

namespace balance {

// The simulator plays on the board's own words and scores by the board's own rules.
using bitboard::Bits;
using bitboard::CellBit;
using bitboard::kCellCount;
using bitboard::kLineCount;
using bitboard::LowestBit;
using bitboard::PopCount;
using bitboard::SelectBit;
constexpr int kBoardSize = bitboard::kSize;

// One shape of the catalogue as the board's words (its cells, anchors and fit test), with the
// lines that its cells reach from each anchor.
struct PieceShape : bitboard::PieceMask {
  std::string text;  // its shape text
  int rows = 0;      // its grid's size
  int cols = 0;
  std::array<std::uint32_t, kCellCount> lines{};  // [anchor]: the lines through the cells

  // Lines the piece completes when dropped at `anchor` on `board` (which must not hold it yet),
  // and the union of their cells.
  int LinesCompleted(Bits board, int anchor, Bits& cleared) const {
    return bitboard::FullLines(board | At(anchor), lines[static_cast<std::size_t>(anchor)],
                               cleared);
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
  // The same shapes as the board's model deals them (text, grid and words), by the same index.
  std::vector<DealtPiece> dealt;
  // The index of a piece of `dealt`; -1 for one from elsewhere (or null).
  int IndexOf(const DealtPiece* piece) const {
    if (piece == nullptr || dealt.empty() || piece < dealt.data() ||
        piece >= dealt.data() + dealt.size()) {
      return -1;
    }
    return static_cast<int>(piece - dealt.data());
  }
};

}  // namespace balance
