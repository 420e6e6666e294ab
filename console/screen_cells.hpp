// The 80 x 25 cells of the text screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kCellCount = kRows * kCols;

// Attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Row 1 columns 1..80, then row 2, and so on.
using ScreenCells = std::array<Cell, kCellCount>;

constexpr int CellIndex(int row, int col) {
  return (row - 1) * kCols + (col - 1);
}

// The screen as text, for tests, test hooks and the page's copy for
// assistive technology: row r (1..25) as UTF-8 glyphs.
std::string RowUtf8(const ScreenCells& cells, int row);
// All 25 rows, each followed by a line end.
std::string ScreenUtf8(const ScreenCells& cells);

}  // namespace console
