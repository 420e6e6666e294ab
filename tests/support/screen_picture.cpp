/*
 * Renders screen cells as rows of glyphs and rows of colour letters, and compares both with an
 * expected picture. Shows builds the two pictures from the cells and gathers every differing row
 * into one failure message. Patched derives an expected picture from another by overwriting cells.
 * Rows and columns count from 1 throughout, while the arrays and strings behind them count from 0.
 */
#include "tests/support/screen_picture.hpp"

#include <algorithm>
#include <stdexcept>

#include "console/cp437.hpp"

namespace support {
namespace {

using console::kCols;
using console::kRows;

// `row` with the glyphs of `text` in place of its own from column `col`:
// both read as code page 437, one code a cell.
std::string Overwritten(const std::string& row, int col, const std::string& text) {
  // A glyph may take several bytes in UTF-8, so columns can be used as indexes only after
  // conversion to one code a cell.
  console::Text codes = console::Cp437FromUtf8(row);
  const console::Text new_codes = console::Cp437FromUtf8(text);
  // In an 80-cell row, two glyphs at column 79 just fit (78 + 2 = 80) and three throw. Testing
  // `col < 1` first keeps the cast from wrapping round.
  if (col < 1 || static_cast<std::size_t>(col - 1) + new_codes.size() > codes.size()) {
    throw std::out_of_range("a patch past the row's end at column " + std::to_string(col));
  }
  codes.replace(static_cast<std::size_t>(col - 1), new_codes.size(), new_codes);
  std::string glyphs;
  for (const char code : codes) {
    // The cast matters where char is signed: codes from 128 up would otherwise be negative.
    console::AppendUtf8(glyphs, console::Cp437Glyph(static_cast<std::uint8_t>(code)));
  }
  return glyphs;
}

void AddRowDifference(std::string& differences, const char* what, int row, const std::string& shown,
                      const std::string& expected) {
  if (shown == expected) return;
  differences += std::string(what) + " of row " + std::to_string(row) + "\n  shown:    " + shown +
                 "\n  expected: " + expected + "\n";
}

}  // namespace

Picture TextOf(const console::ScreenCells& cells) {
  Picture text;
  for (int row = 1; row <= kRows; ++row) text[row - 1] = console::RowUtf8(cells, row);
  return text;
}

Picture ColoursOf(const console::ScreenCells& cells, const Legend& legend) {
  Picture colours;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const int attr = cells[console::CellIndex(row, col)].attr;
      // The first entry with the attribute wins if the legend names it twice.
      const auto named = std::find_if(legend.begin(), legend.end(),
                                      [attr](const ColourLetter& c) { return c.attr == attr; });
      colours[row - 1] += named == legend.end() ? '?' : named->letter;
    }
  }
  return colours;
}

testing::AssertionResult Shows(const console::ScreenCells& cells, const ScreenPicture& expected,
                               const Legend& legend) {
  const Picture text = TextOf(cells);
  const Picture colours = ColoursOf(cells, legend);
  std::string differences;
  for (int row = 1; row <= kRows; ++row) {
    AddRowDifference(differences, "text", row, text[row - 1], expected.text[row - 1]);
    AddRowDifference(differences, "colours", row, colours[row - 1], expected.colours[row - 1]);
  }
  if (differences.empty()) return testing::AssertionSuccess();
  std::string shown;
  // The whole screen follows the differences, between bars so that blanks at a row's ends can be
  // seen.
  for (const std::string& row : text) shown += "  |" + row + "|\n";
  return testing::AssertionFailure() << differences << "the screen shown:\n" << shown;
}

ScreenPicture Patched(ScreenPicture picture, const std::vector<Patch>& patches) {
  // Patches apply in order to the function's own copy, so a later one overwrites an earlier one
  // where they overlap. A row outside the picture makes `at` throw, row 0 included, since -1
  // becomes a huge index.
  for (const Patch& patch : patches) {
    std::string& text = picture.text.at(static_cast<std::size_t>(patch.row - 1));
    text = Overwritten(text, patch.col, patch.text);
    if (patch.colours.empty()) continue;
    // Letters are matched to glyphs, not bytes: a three-glyph text with colours "r" gets "rrr",
    // while "rb" throws.
    const std::size_t glyphs = console::Cp437FromUtf8(patch.text).size();
    const std::string colours =
        patch.colours.size() == 1 ? std::string(glyphs, patch.colours[0]) : patch.colours;
    if (colours.size() != glyphs) throw std::invalid_argument("a colour letter for each glyph");
    std::string& row = picture.colours.at(static_cast<std::size_t>(patch.row - 1));
    row = Overwritten(row, patch.col, colours);
  }
  return picture;
}

}  // namespace support
