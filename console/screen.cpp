/*
 * Write stores characters at the cursor and leaves line ends to NewLine, which scrolls from row 24
 * on.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace console {

namespace {
// Rows 1..24 scroll; row 25 stays.
constexpr int kScrollRows = 24;
}  // namespace

void Screen::Clear() {
  cells_.fill(Cell{' ', attribute_});
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void Screen::Write(const Text& text) {
  // Text that would cross column 80 first moves down: from column 78, three characters fit (77 + 3
  // = 80), four do not.
  if ((col_ - 1) + static_cast<int>(text.size()) > kCols) NewLine();
  for (const char c : text) {
    cells_[CellIndex(row_, col_)] = Cell{static_cast<std::uint8_t>(c), attribute_};
    if (col_ == kCols) {
      NewLine();
    } else {
      ++col_;
    }
  }
  if (!text.empty()) ++generation_;
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
    return;
  }
  ScrollUp();
  row_ = kScrollRows;
}

void Screen::ScrollUp() {
  const auto row_begin = [&](int row) { return cells_.begin() + CellIndex(row, 1); };
  // The ranges overlap; copying forward reads each row before it is overwritten.
  std::copy(row_begin(2), row_begin(kScrollRows + 1), row_begin(1));
  std::fill(row_begin(kScrollRows), row_begin(kScrollRows + 1), Cell{' ', attribute_});
  ++generation_;
}

void Screen::Load(const ScreenCells& cells) {
  cells_ = cells;
  ++generation_;
}

}  // namespace console
