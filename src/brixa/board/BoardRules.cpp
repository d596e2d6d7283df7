/*
 * Decides moves on the board and turns the board into text and back. The cells hold the truth, and
 * a word with one bit per cell mirrors them, so a full line is found with a single mask test. Drop
 * ties the parts together: completion is worked out on a copy, then the piece is written, points
 * are taken from the number of completed lines, and those lines are emptied last. Placement is not
 * checked on the way, so Fits has to be asked before Drop. Reading text ends with either a whole
 * board or an empty one.
 */
#include "brixa/board/BoardRules.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <system_error>

#include "brixa/board/BoardBits.h"
#include "brixa/board/TextParts.h"

namespace {

using textparts::CountParts;
using textparts::NextPart;

constexpr char kRowSeparator = ';';
constexpr char kItemSeparator = ':';

// The C locale's white space, without a locale lookup.
bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A decimal integer: an optional sign and digits, white space around them allowed. A value
// beyond the range of int is not an integer of the board.
bool ParseInt(std::string_view item, int& out) {
  while (!item.empty() && IsSpace(item.front())) item.remove_prefix(1);
  while (!item.empty() && IsSpace(item.back())) item.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so a plus is taken off by hand.
  if (!item.empty() && item.front() == '+') {
    item.remove_prefix(1);
    if (!item.empty() && item.front() == '-') return false;  // "+-5" has two signs
  }
  if (item.empty()) return false;
  int value = 0;
  const char* first = item.data();
  const char* last = item.data() + item.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // Both tests are needed: a number too large for int sets the error, while "12x" parses as 12 and
  // shows only by stopping short of the end. `out` keeps its old value on failure.
  if (error != std::errc() || end != last) return false;
  out = value;
  return true;
}

}  // namespace

std::string BoardTextFault::Describe() const {
  const std::string n = std::to_string(BoardRules::kSize);
  switch (kind) {
    case Kind::None:
      return "";
    case Kind::Empty:
      return "it is empty";
    case Kind::RowCount:
      return "it does not have " + n + " rows";
    case Kind::ItemCount:
      return "row " + std::to_string(row) + " does not have " + n + " items";
    // Rows and items count from 0, as ReadText reports them: the first item of the third row is
    // "item 0 of row 2".
    case Kind::NotInteger:
      return "item " + std::to_string(item) + " of row " + std::to_string(row) +
             " is not an integer";
  }
  return "";
}

float BoardRules::CellSize(float worldWidth, float worldHeight, float widthShare,
                           float heightShare) {
  const float n = static_cast<float>(kSize);
  // For a world of 10 by 20 and the default shares, the width gives 0.9 * 10 / 9 = 1.0 and the
  // height 0.5 * 20 / 9 = 1.11, so the side is 1.0.
  const float horizontal = widthShare * worldWidth / n;
  const float vertical = heightShare * worldHeight / n;
  return horizontal < vertical ? horizontal : vertical;
}

bool BoardRules::Fits(const PieceGrid& piece, int r, int c) const {
  for (int i = 0; i < piece.rows; ++i) {
    for (int j = 0; j < piece.cols; ++j) {
      if (piece.At(i, j) == 0) continue;
      // Contains has to come first: the cell index is an unchecked 9 r + c, so (0, 9) would read
      // the cell of (1, 0) and row 9 would read past the array.
      if (!Contains(r + i, c + j) || (*this)(r + i, c + j) != 0) return false;
    }
  }
  return true;
}

bool BoardRules::FitsAnywhere(const PieceGrid& piece) const {
  // A grid of 3 rows gets anchor rows 0 to 6; one of more than 9 rows makes the bound negative, so
  // nothing is tried and the answer is false.
  for (int r = 0; r <= kSize - piece.rows; ++r) {
    for (int c = 0; c <= kSize - piece.cols; ++c) {
      if (Fits(piece, r, c)) return true;
    }
  }
  return false;
}

bool BoardRules::AnyFits(std::span<const PieceGrid* const> pieces) const {
  for (const PieceGrid* piece : pieces) {
    if (piece != nullptr && FitsAnywhere(*piece)) return true;
  }
  return false;
}

bool BoardRules::IsRowFull(int r, int skipColumn) const {
  if (!Contains(r, 0)) return false;
  for (int c = 0; c < kSize; ++c) {
    if (c != skipColumn && (*this)(r, c) == 0) return false;
  }
  return true;
}

bool BoardRules::IsColumnFull(int c, int skipRow) const {
  if (!Contains(0, c)) return false;
  for (int r = 0; r < kSize; ++r) {
    if (r != skipRow && (*this)(r, c) == 0) return false;
  }
  return true;
}

bool BoardRules::IsBoxFull(int box) const {
  if (box < 0 || box >= kBoxCount) return false;
  for (int k = 0; k < 9; ++k) {
    // Box 5 at k = 7, for example, is row 3 * 2 + 2 = 8 and column 3 * 1 + 1 = 4.
    const BoardCell cell = BoxCell(box, k);
    if ((*this)(cell.r, cell.c) == 0) return false;
  }
  return true;
}

CompletedLines BoardRules::CompletedBy(std::span<const BoardCell> filled) const {
  CompletedLines lines;
  unsigned rowsSeen = 0;
  unsigned columnsSeen = 0;
  for (const BoardCell& cell : filled) {
    if (!Contains(cell.r, cell.c)) continue;
    // The seen bits keep a column or row reached by several cells from being listed twice, which
    // would also count it twice in the points.
    if (((columnsSeen >> cell.c) & 1u) == 0) {
      columnsSeen |= 1u << cell.c;
      lines.touchedColumns.Add(cell.c);
    }
    if (((rowsSeen >> cell.r) & 1u) == 0) {
      rowsSeen |= 1u << cell.r;
      lines.touchedRows.Add(cell.r);
    }
  }
  // Every box is tested at every drop; rows and columns only where the drop reached.
  const Word board = FilledWord();
  auto full = [board](int line) {
    const Word mask = bitboard::kLineMasks[static_cast<std::size_t>(line)];
    return (board & mask) == mask;
  };
  for (int b = 0; b < kBoxCount; ++b) {
    if (full(2 * kSize + b)) lines.boxes.Add(b);
  }
  for (const int r : lines.touchedRows) {
    if (full(r)) lines.rows.Add(r);
  }
  for (const int c : lines.touchedColumns) {
    if (full(kSize + c)) lines.columns.Add(c);
  }
  return lines;
}

CompletedLines BoardRules::CompletedByPlacing(const PieceGrid& piece, int r, int c) const {
  BoardRules after = *this;
  std::array<BoardCell, kCellCount> filled{};
  std::size_t count = 0;
  for (int i = 0; i < piece.rows; ++i) {
    for (int j = 0; j < piece.cols; ++j) {
      if (piece.At(i, j) == 0 || !Contains(r + i, c + j) || count == filled.size()) continue;
      // Any value but 0 will do here, since completion ignores the colour.
      after.Set(r + i, c + j, 1);
      filled[count++] = {r + i, c + j};
    }
  }
  return after.CompletedBy(std::span<const BoardCell>(filled.data(), count));
}

int BoardRules::Place(const PieceGrid& piece, int r, int c, int colorNumber) {
  int written = 0;
  for (int i = 0; i < piece.rows; ++i) {
    for (int j = 0; j < piece.cols; ++j) {
      if (piece.At(i, j) == 0 || !Contains(r + i, c + j)) continue;
      Set(r + i, c + j, colorNumber);
      ++written;
    }
  }
  return written;
}

void BoardRules::EmptyLines(const CompletedLines& lines) {
  // Set changes one bit but does not mark a stale word as in step, so the word is rebuilt first
  // and then stays right through the clearing.
  Resync();
  // The lists were fixed before any cell is emptied, so crossing lines are each cleared in full; a
  // shared cell is just zeroed twice.
  for (const int b : lines.boxes) {
    for (int k = 0; k < 9; ++k) {
      const BoardCell cell = BoxCell(b, k);
      Set(cell.r, cell.c, 0);
    }
  }
  for (const int r : lines.rows) {
    for (int c = 0; c < kSize; ++c) Set(r, c, 0);
  }
  for (const int c : lines.columns) {
    for (int r = 0; r < kSize; ++r) Set(r, c, 0);
  }
}

BoardRules::Word BoardRules::BuildWord() const {
  Word filled = 0;
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    // The 1 is widened to Word before the shift, because cell indexes run up to 80.
    if (_cells[i] != 0) filled |= Word{1} << i;
  }
  return filled;
}

BoardRules::DropResult BoardRules::Drop(const PieceGrid& piece, int r, int c, int colorNumber,
                                        const PointsTable& table) {
  DropResult result;
  // EmptyLines must follow Place, or the piece's own cells would stay behind in the lines they
  // completed. Cells and points are kept apart: four cells completing one row give cells = 4 and
  // points = 10.
  result.lines = CompletedByPlacing(piece, r, c);
  result.cells = Place(piece, r, c, colorNumber);
  result.points = ClearingPoints(result.lines.Count(), table);
  EmptyLines(result.lines);
  return result;
}

int BoardRules::ClearingPoints(int completed, const PointsTable& table) {
  if (completed <= 0) return 0;
  const int last = static_cast<int>(table.size()) - 1;
  // With the default table, 2 lines give 3 * 10 = 30 points, and 7 give 15 * 10 + (7 - 5) * 50 =
  // 250.
  if (completed <= last) return table[static_cast<std::size_t>(completed)] * 10;
  // Six or more at once: the table's top entry plus a fixed amount for each one beyond it.
  return table[static_cast<std::size_t>(last)] * 10 + (completed - last) * kPointsBeyondTable;
}

int BoardRules::AddPoints(int score, int points) {
  // The sum is taken in the wider type, since an int overflow would be undefined before it could
  // be tested.
  const long long sum = static_cast<long long>(score) + static_cast<long long>(points);
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

void BoardRules::WriteText(std::string& out) const {
  out.clear();
  // Two characters per item cover a board of one-digit colours without a second allocation.
  out.reserve(static_cast<std::size_t>(kCellCount) * 2);
  for (int r = 0; r < kSize; ++r) {
    if (r > 0) out += kRowSeparator;
    for (int c = 0; c < kSize; ++c) {
      if (c > 0) out += kItemSeparator;
      // The longest int, "-2147483648", takes 11 characters. to_chars writes no terminator, so the
      // append goes by its end pointer.
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits, (*this)(r, c));
      out.append(digits, result.ptr);
    }
  }
}

bool BoardRules::ReadText(std::string_view text, BoardTextFault* fault) {
  Clear();
  auto refuse = [this, fault](BoardTextFault::Kind kind, int row, int item) {
    Clear();  // rows read before the fault are emptied again
    if (fault != nullptr) *fault = {kind, row, item};
    return false;
  };
  if (text.empty()) return refuse(BoardTextFault::Kind::Empty, 0, 0);
  // Counting first guarantees that the nine NextPart calls below each find a part; a call past the
  // last one would make substr throw.
  if (CountParts(text, kRowSeparator) != static_cast<std::size_t>(kSize)) {
    return refuse(BoardTextFault::Kind::RowCount, 0, 0);
  }
  std::size_t rowPos = 0;
  for (int i = 0; i < kSize; ++i) {
    const std::string_view row = NextPart(text, rowPos, kRowSeparator);
    if (CountParts(row, kItemSeparator) != static_cast<std::size_t>(kSize)) {
      return refuse(BoardTextFault::Kind::ItemCount, i, 0);
    }
    std::size_t itemPos = 0;
    for (int j = 0; j < kSize; ++j) {
      const std::string_view item = NextPart(row, itemPos, kItemSeparator);
      int value = 0;
      if (!ParseInt(item, value)) return refuse(BoardTextFault::Kind::NotInteger, i, j);
      Set(i, j, value);
    }
  }
  // A fault object reused from an earlier refusal is reset to Kind::None.
  if (fault != nullptr) *fault = {};
  return true;
}
