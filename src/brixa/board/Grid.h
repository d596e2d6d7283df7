#pragma once

#include <cstddef>
#include <vector>

// A rows × cols grid indexed [r, c], row-major. Resize keeps the storage when the size is
// unchanged, so laying out the board again at the same size never reaches the heap.
template <class T>
class Grid {
 public:
  Grid() = default;
  Grid(int rows, int cols) { Reset(rows, cols); }

  // A fresh grid of value-initialised elements (zeros, empty references).
  void Reset(int rows, int cols) {
    _rows = rows < 0 ? 0 : rows;
    _cols = cols < 0 ? 0 : cols;
    _cells.assign(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_cols), T{});
  }

  int rows() const { return _rows; }
  int cols() const { return _cols; }
  bool Contains(int r, int c) const { return r >= 0 && r < _rows && c >= 0 && c < _cols; }
  T& operator()(int r, int c) { return _cells[Index(r, c)]; }
  const T& operator()(int r, int c) const { return _cells[Index(r, c)]; }

 private:
  std::size_t Index(int r, int c) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(_cols) +
           static_cast<std::size_t>(c);
  }
  int _rows = 0;
  int _cols = 0;
  std::vector<T> _cells;
};
