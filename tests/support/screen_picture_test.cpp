/*
 * Checks the two helpers that screen tests compare with: Patched, which writes glyphs and colour
 * letters into a picture at a row and column counted from 1, and Shows, which holds real cells
 * against that picture through a legend. Cells and Blank build the two sides independently, so
 * neither is derived from the other.
 */
#include "tests/support/screen_picture.hpp"

#include <gtest/gtest.h>

namespace support {
namespace {

using console::Cell;
using console::CellIndex;
using console::ScreenCells;

const Legend kLegend = {{'d', 0x07}, {'r', 0x4f}};

// A blank screen in 0x07 but for "╔═╗" in 0x4f at (2, 3).
ScreenCells Cells() {
  ScreenCells cells{};
  const std::uint8_t box[] = {201, 205, 187};  // ╔═╗ in code page 437
  for (int i = 0; i < 3; ++i) cells[CellIndex(2, 3 + i)] = Cell{box[i], 0x4f};
  return cells;
}

ScreenPicture Blank() {
  ScreenPicture blank;
  blank.text.fill(std::string(80, ' '));
  blank.colours.fill(std::string(80, 'd'));
  return blank;
}

TEST(ScreenPicture, PatchesGlyphsAndTheirColours) {
  const ScreenPicture expected = Patched(Blank(), {{2, 3, "╔═╗", "r"}});
  EXPECT_TRUE(Shows(Cells(), expected, kLegend));
  // Row 2 is text[1]: two blanks, three glyphs and 75 blanks make 80 columns, though each box
  // glyph takes three bytes in UTF-8.
  EXPECT_EQ(expected.text[1], "  ╔═╗" + std::string(75, ' '));
  EXPECT_EQ(expected.colours[1], "ddrrr" + std::string(75, 'd'));
  // Glyphs, not bytes: a patch after the box lands in column 6.
  EXPECT_EQ(Patched(expected, {{2, 6, "x"}}).text[1], "  ╔═╗x" + std::string(74, ' '));
  // The x fits in column 80; the y would need column 81.
  EXPECT_THROW(Patched(Blank(), {{1, 80, "xy"}}), std::out_of_range);
  EXPECT_THROW(Patched(Blank(), {{1, 1, "xyz", "dd"}}), std::invalid_argument);
}

TEST(ScreenPicture, NamesTheRowsThatDiffer) {
  ScreenCells cells = Cells();
  cells[CellIndex(2, 4)].attr = 0x1f;  // a colour the legend does not name
  cells[CellIndex(25, 80)].code = 'x';
  const testing::AssertionResult shown =
      Shows(cells, Patched(Blank(), {{2, 3, "╔═╗", "r"}}), kLegend);
  ASSERT_FALSE(shown);
  const std::string message = shown.message();
  // An attribute without a letter is shown as ?, here in column 4.
  EXPECT_NE(message.find("colours of row 2\n  shown:    ddr?r" + std::string(75, 'd')),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("text of row 25\n"), std::string::npos) << message;
  // The newline in the pattern keeps row 2 from matching row 25.
  EXPECT_EQ(message.find("text of row 2\n"), std::string::npos) << message;
}

}  // namespace
}  // namespace support
