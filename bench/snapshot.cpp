/*
 * Joins one row's glyphs, left to right, into a UTF-8 string.
 */
#include "bench/snapshot.hpp"

namespace bench {

std::string RowText(const Snapshot& screen, int row) {
  std::string text;
  for (int col = 1; col <= console::kCols; ++col) text += At(screen, row, col).glyph;
  return text;
}

}  // namespace bench
