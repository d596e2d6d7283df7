#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "brixa/pieces/ShapeText.h"

// A board cell address: row from the top, column from the left.
struct BoardCell {
  int r = 0;
  int c = 0;
  friend bool operator==(BoardCell a, BoardCell b) = default;
};

// Up to nine row, column or box numbers, in the order they were added; no heap.
class LineList {
 public:
  void Add(int line) {
    if (_count < static_cast<int>(_items.size())) _items[static_cast<std::size_t>(_count++)] = line;
  }
  bool Has(int line) const {
    for (int i = 0; i < _count; ++i) {
      if (_items[static_cast<std::size_t>(i)] == line) return true;
    }
    return false;
  }
  int size() const { return _count; }
  bool empty() const { return _count == 0; }
  const int* begin() const { return _items.data(); }
  const int* end() const { return _items.data() + _count; }
  int operator[](int i) const { return _items[static_cast<std::size_t>(i)]; }

 private:
  std::array<int, 9> _items{};
  int _count = 0;
};

// What one drop completes: the distinct rows and columns its cells reach (in the order the cells
// first reach them), and among them the full ones, plus every full box. This is also the order
// in which the board clears them: boxes by number, then rows, then columns.
struct CompletedLines {
  LineList touchedRows;
  LineList touchedColumns;
  LineList boxes;
  LineList rows;
  LineList columns;
  // The combo of the drop: how many boxes, rows and columns it completes at once.
  int Count() const { return boxes.size() + rows.size() + columns.size(); }
};

// Why a board text was refused.
struct BoardTextFault {
  enum class Kind { None, Empty, RowCount, ItemCount, NotInteger };
  Kind kind = Kind::None;
  int row = 0;
  int item = 0;
  std::string Describe() const;
};

// The rules of the 9 by 9 board as a plain value: the grid of colour numbers (0 empty, k for
// palette colour k - 1) and everything that is decided on it alone: where a piece fits, what a
// drop completes, its points, the drop and its clearing, whether any piece of a hand can still
// be placed, and the saved board text. No engine, no views, no heap; copying it is copying 81
// ints. The board controller, the built-in player and the balancing tools all play by it.
//
// Boxes are numbered down the left column of boxes first: box b covers rows 3 (b mod 3) to
// 3 (b mod 3) + 2 and columns 3 (b div 3) to 3 (b div 3) + 2, so box 0 is top left, 1 middle
// left, 4 the centre and 8 bottom right.
class BoardRules {
 public:
  static constexpr int kSize = 9;
  static constexpr int kBoxCount = 9;
  static constexpr int kCellCount = kSize * kSize;
  // The board's share of the visible world width and height.
  static constexpr float kWidthShare = 0.9f;
  static constexpr float kHeightShare = 0.5f;
  // Points by the number of boxes, rows and columns one drop completes, in tens.
  using PointsTable = std::array<int, 6>;
  static constexpr PointsTable kPointsTable{0, 1, 3, 5, 10, 15};
  // Points for each completed line beyond the last entry of the table (six or more at once).
  static constexpr int kPointsBeyondTable = 50;

  // A cell for writing. Writes through it are not seen by the word of filled cells below, so
  // the word is rebuilt from the cells on the next question that needs it.
  int& operator()(int r, int c) {
    _wordInStep = false;
    return _cells[Index(r, c)];
  }
  int operator()(int r, int c) const { return _cells[Index(r, c)]; }
  // Writes one cell and keeps the word of filled cells in step.
  void Set(int r, int c, int value) {
    _cells[Index(r, c)] = value;
    const Word bit = Word{1} << Index(r, c);
    _filled = value != 0 ? (_filled | bit) : (_filled & ~bit);
  }
  // The filled cells (any colour number but 0) as one word, cell (r, c) at bit 9 r + c.
  __extension__ typedef unsigned __int128 Word;
  Word FilledWord() const { return _wordInStep ? _filled : BuildWord(); }
  // Rebuilds the word from the cells when a write went past it; cheap when it did not.
  void Resync() {
    if (!_wordInStep) {
      _filled = BuildWord();
      _wordInStep = true;
    }
  }
  static constexpr int rows() { return kSize; }
  static constexpr int cols() { return kSize; }
  static constexpr bool Contains(int r, int c) {
    return r >= 0 && r < kSize && c >= 0 && c < kSize;
  }
  // Every cell empty.
  void Clear() {
    _cells.fill(0);
    _filled = 0;
    _wordInStep = true;
  }
  friend bool operator==(const BoardRules& a, const BoardRules& b) { return a._cells == b._cells; }

  // The k-th cell (0 to 8) of box b: rows from the top, within a row columns from the left.
  static constexpr BoardCell BoxCell(int box, int k) {
    return {3 * (box % 3) + k / 3, 3 * (box / 3) + k % 3};
  }

  // The side of one cell for a visible world of this size: the smaller of the two shares of the
  // world divided by the board's side, the height's share when the two are equal.
  static float CellSize(float worldWidth, float worldHeight, float widthShare = kWidthShare,
                        float heightShare = kHeightShare);

  // Whether every filled cell of the piece lands on an empty board cell with its top-left grid
  // cell at (r, c). Off the board on any side is no fit; a grid without rows fits anywhere.
  bool Fits(const PieceGrid& piece, int r, int c) const;
  // Whether the piece fits at any anchor of the board.
  bool FitsAnywhere(const PieceGrid& piece) const;
  // Whether any of the pieces fits anywhere; null entries are skipped.
  bool AnyFits(std::span<const PieceGrid* const> pieces) const;

  // Full, not counting the cell at `skip` (-1: none). Lines off the board are never full.
  bool IsRowFull(int r, int skipColumn = -1) const;
  bool IsColumnFull(int c, int skipRow = -1) const;
  bool IsBoxFull(int box) const;

  // What a drop that filled `filled` (in placement order) completes on this board, which
  // already holds the drop: the rows and columns the cells reach, and all nine boxes.
  CompletedLines CompletedBy(std::span<const BoardCell> filled) const;
  // What placing the piece at (r, c) would complete; the placement must fit.
  CompletedLines CompletedByPlacing(const PieceGrid& piece, int r, int c) const;

  // Writes colour number `colorNumber` under every filled cell of the piece at (r, c), skipping
  // cells off the board; returns the cells written. The fit is not tested again.
  int Place(const PieceGrid& piece, int r, int c, int colorNumber);
  // Empties every cell of the completed boxes, rows and columns.
  void EmptyLines(const CompletedLines& lines);

  // One whole drop: the placement, what it completes, the emptying, and its points.
  struct DropResult {
    int cells = 0;   // one point each
    int points = 0;  // clearing points
    CompletedLines lines;
  };
  DropResult Drop(const PieceGrid& piece, int r, int c, int colorNumber,
                  const PointsTable& table = kPointsTable);

  // Clearing points of a drop that completes `completed` boxes, rows and columns.
  static int ClearingPoints(int completed, const PointsTable& table = kPointsTable);
  // score + points, held at the ends of int instead of overflowing.
  static int AddPoints(int score, int points);

  // The board text: the colour numbers in decimal row by row from the top, items joined by ":",
  // rows by ";". Refills `out`; 161 characters for an empty board.
  void WriteText(std::string& out) const;
  // Reads a board text: exactly nine rows of nine items, each a decimal integer with an
  // optional sign and white space around it; any value is taken. On a refusal the board is
  // left empty (rows read before the fault too) and `fault` says why.
  bool ReadText(std::string_view text, BoardTextFault* fault = nullptr);

 private:
  static constexpr std::size_t Index(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(kSize) +
           static_cast<std::size_t>(c);
  }
  Word BuildWord() const;
  std::array<int, kCellCount> _cells{};
  Word _filled = 0;
  bool _wordInStep = true;
};
