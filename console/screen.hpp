// The in-memory text screen: the cells, the cursor and the write rules.
// The console owns this truth; a terminal only presents it.
#pragma once

#include <cstdint>

#include "console/cp437.hpp"
#include "console/screen_cells.hpp"

namespace console {

class Screen {
 public:
  const ScreenCells& Cells() const { return cells_; }
  const Cell& At(int row, int col) const { return cells_[CellIndex(row, col)]; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  bool CursorVisible() const { return cursor_visible_; }
  std::uint8_t Attribute() const { return attribute_; }
  // Changes whenever a cell changes, so a presenter can skip unchanged frames.
  std::uint64_t Generation() const { return generation_; }

  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  // Row 1..25, column 1..80; the caller checks.
  void MoveTo(int row, int col) {
    row_ = row;
    col_ = col;
  }

  // Every cell a blank in the current attribute; the cursor to 1, 1.
  void Clear();
  // The fit rule, then each character in the current attribute, wrapping
  // after column 80.
  void Write(const Text& text);
  // Column 1 of the next row; rows 1..24 scroll from row 24 and row 25.
  void NewLine();
  void Load(const ScreenCells& cells);

 private:
  void ScrollUp();

  ScreenCells cells_{};
  int row_ = 1;
  int col_ = 1;
  bool cursor_visible_ = true;
  std::uint8_t attribute_ = 0x07;
  std::uint64_t generation_ = 0;
};

}  // namespace console
