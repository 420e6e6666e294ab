// A terminal's screen as a player sees it: every cell's glyph and pen.
#pragma once

#include <string>
#include <vector>

#include "console/screen_cells.hpp"

namespace bench {

inline constexpr int kDefaultColor = -1;  // else 0..255 indexed, or 256 + 0xRRGGBB

struct Pen {
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

struct Cell {
  std::string glyph = " ";  // UTF-8
  Pen pen;
};

// console::kRows x console::kCols cells, row by row.
using Snapshot = std::vector<Cell>;

inline Snapshot BlankSnapshot() {
  return Snapshot(console::kCellCount);
}

// Row 1..25, column 1..80.
inline const Cell& At(const Snapshot& screen, int row, int col) {
  return screen[console::CellIndex(row, col)];
}
inline Cell& At(Snapshot& screen, int row, int col) {
  return screen[console::CellIndex(row, col)];
}

// The glyphs of one row.
std::string RowText(const Snapshot& screen, int row);

}  // namespace bench
