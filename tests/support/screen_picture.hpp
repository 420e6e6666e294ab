// Whole screens as pictures: the 25 rows as the player reads them (UTF-8
// glyphs) and the same rows as colour letters, one a cell. A test writes
// the picture it expects out in full, or as a few cells changed from
// another picture, and compares the whole screen with it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/screen_cells.hpp"

namespace support {

using Picture = std::array<std::string, console::kRows>;

struct ScreenPicture {
  Picture text;
  Picture colours;
};

// What a colour letter of a picture stands for: an attribute byte.
struct ColourLetter {
  char letter;
  int attr;
};
using Legend = std::vector<ColourLetter>;

// The rows of `cells` as glyphs, and as colour letters: '?' for an
// attribute the legend does not name.
Picture TextOf(const console::ScreenCells& cells);
Picture ColoursOf(const console::ScreenCells& cells, const Legend& legend);

// Success when `cells` shows `expected`; otherwise every row that differs,
// as shown and as expected.
testing::AssertionResult Shows(const console::ScreenCells& cells, const ScreenPicture& expected,
                               const Legend& legend);

// Cells of a picture changed: `text` (UTF-8) from (row, col), and its colour
// letters: one for each glyph, one for all of them, or none to keep them.
struct Patch {
  int row;
  int col;
  std::string text;
  std::string colours = {};
};
ScreenPicture Patched(ScreenPicture picture, const std::vector<Patch>& patches);

}  // namespace support
