#include "tests/support/screen_picture.hpp"

#include <algorithm>
#include <stdexcept>

namespace support {
namespace {

using console::kCols;
using console::kRows;

// A row of UTF-8 text split into its glyphs.
std::vector<std::string> Glyphs(const std::string& row) {
  std::vector<std::string> glyphs;
  for (const char c : row) {
    const bool continuation = (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    if (continuation && !glyphs.empty()) {
      glyphs.back() += c;
    } else {
      glyphs.emplace_back(1, c);
    }
  }
  return glyphs;
}

// `row` with the glyphs of `text` in place of its own from column `col`.
std::string Overwritten(const std::string& row, int col, const std::string& text) {
  std::vector<std::string> glyphs = Glyphs(row);
  const std::vector<std::string> new_glyphs = Glyphs(text);
  const auto first = static_cast<std::size_t>(col - 1);
  if (col < 1 || first + new_glyphs.size() > glyphs.size()) {
    throw std::out_of_range("a patch past the row's end at column " + std::to_string(col));
  }
  std::copy(new_glyphs.begin(), new_glyphs.end(), glyphs.begin() + static_cast<long>(first));
  std::string joined;
  for (const std::string& glyph : glyphs) joined += glyph;
  return joined;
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
  for (const std::string& row : text) shown += "  |" + row + "|\n";
  return testing::AssertionFailure() << differences << "the screen shown:\n" << shown;
}

ScreenPicture Patched(ScreenPicture picture, const std::vector<Patch>& patches) {
  for (const Patch& patch : patches) {
    std::string& text = picture.text.at(static_cast<std::size_t>(patch.row - 1));
    text = Overwritten(text, patch.col, patch.text);
    if (patch.colours.empty()) continue;
    const std::size_t glyphs = Glyphs(patch.text).size();
    const std::string colours =
        patch.colours.size() == 1 ? std::string(glyphs, patch.colours[0]) : patch.colours;
    if (colours.size() != glyphs) throw std::invalid_argument("a colour letter for each glyph");
    std::string& row = picture.colours.at(static_cast<std::size_t>(patch.row - 1));
    row = Overwritten(row, patch.col, colours);
  }
  return picture;
}

}  // namespace support
