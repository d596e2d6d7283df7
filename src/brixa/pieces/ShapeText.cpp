#include "brixa/pieces/ShapeText.h"

#include <string>

#include "engine/Log.h"

namespace {

void Refuse(std::string_view text, std::string_view reason, PieceGrid& out) {
  out.rows = 0;
  out.cols = 0;
  out.cells.clear();
  // A damaged shape text could be anything: the report quotes its start, on one line.
  std::string line = "Malformed shape text \"";
  line += engine::Excerpt(text);
  line += "\": ";
  line += reason;
  engine::Log::Error(line);
}

}  // namespace

bool ParseShapeText(std::string_view text, PieceGrid& out) {
  out.rows = 0;
  out.cols = 0;
  out.cells.clear();
  if (text.empty()) {
    Refuse(text, "it is empty", out);
    return false;
  }

  int rows = 0;
  int cols = 0;
  int cellsInRow = 0;
  std::size_t pos = 0;
  // One pass: every cell is exactly one character "0" or "1", followed by ":" (next cell),
  // "\n" (next row) or the end of the text.
  while (true) {
    if (pos >= text.size() || text[pos] == '\n') {
      Refuse(text, cellsInRow == 0 ? "a row is empty" : "a cell is empty", out);
      return false;
    }
    if (text[pos] == ':') {
      Refuse(text, "a cell is empty", out);
      return false;
    }
    const char c = text[pos];
    if ((c != '0' && c != '1') ||
        (pos + 1 < text.size() && text[pos + 1] != ':' && text[pos + 1] != '\n')) {
      Refuse(text, "a cell is not 0 or 1", out);
      return false;
    }
    out.cells.push_back(c - '0');
    ++cellsInRow;
    ++pos;

    const bool endOfText = pos >= text.size();
    if (endOfText || text[pos] == '\n') {
      if (rows == 0) {
        cols = cellsInRow;
      } else if (cellsInRow != cols) {
        Refuse(text, "a row's width differs from the first row's", out);
        return false;
      }
      ++rows;
      cellsInRow = 0;
      if (endOfText) break;
    }
    ++pos;  // past the ":" or "\n"
  }

  out.rows = rows;
  out.cols = cols;
  return true;
}
