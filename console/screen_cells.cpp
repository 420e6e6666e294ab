/*
 * Builds UTF-8 text from the cells' character codes, row by row; attributes are left out.
 */
#include "console/screen_cells.hpp"

#include "console/cp437.hpp"

namespace console {

std::string RowUtf8(const ScreenCells& cells, int row) {
  std::string text;
  // All 80 columns are converted, trailing blanks included.
  for (int col = 1; col <= kCols; ++col)
    AppendUtf8(text, Cp437Glyph(cells[CellIndex(row, col)].code));
  return text;
}

std::string ScreenUtf8(const ScreenCells& cells) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += RowUtf8(cells, row) + "\n";
  return text;
}

}  // namespace console
