#include "console/web/screen_painter.hpp"

#include <gtest/gtest.h>

#include "tests/console/web/code_font.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

// Canvas bytes R, G, B, A, read as one little-endian number.
constexpr Rgba kBlack = 0xff000000;
constexpr Rgba kBlue = 0xffaa0000;
constexpr Rgba kLightGrey = 0xffaaaaaa;
constexpr Rgba kYellow = 0xff55ffff;
constexpr Rgba kBrightWhite = 0xffffffff;

class Painter : public testing::Test {
 protected:
  Rgba Pixel(int row, int col, int line, int x) const {
    const int index = ((row - 1) * 16 + line) * 640 + (col - 1) * 8 + x;
    return painter.Pixels()[static_cast<std::size_t>(index)];
  }
  void Put(int row, int col, std::uint8_t code, std::uint8_t attr) {
    cells[static_cast<std::size_t>(CellIndex(row, col))] = Cell{code, attr};
  }
  // Paints every cell as the page's presentation first shows it: at
  // midnight, blinking glyphs shown, the cursor off.
  void PaintAll() {
    Presentation presentation({BlinkStyle::kSoft, CursorStyle::kDrawn});
    FrameUpdate update;
    presentation.Update(Frame{cells, 0, CursorPlace{}}, 0ns, update);
    painter.Paint(update);
  }
  void PaintLook(int row, int col, const CellLook& look) {
    painter.Paint(FrameUpdate{.cells = {{CellIndex(row, col), look}}, .cursor = {}, .all = false});
  }

  Cp437Font font = CodeFont();
  ScreenPainter painter{font, false};
  ScreenCells cells{};
};

TEST_F(Painter, PaintsGlyphsInThePcColours) {
  Put(3, 10, 0xf0, 0x1e);  // yellow on blue
  PaintAll();
  for (int line = 0; line < 16; ++line) {
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Pixel(3, 10, line, x), x < 4 ? kYellow : kBlue) << line << "," << x;
  }
  // Its neighbour, code 0x20 in light grey on black, inks only its third column.
  EXPECT_EQ(Pixel(3, 11, 0, 1), kBlack);
  EXPECT_EQ(Pixel(3, 11, 0, 2), kLightGrey);
}

TEST(PcColor, IsThePcsPalette) {
  const Rgba expected[16] = {0xff000000, 0xffaa0000, 0xff00aa00, 0xffaaaa00, 0xff0000aa, 0xffaa00aa,
                             0xff0055aa, 0xffaaaaaa, 0xff555555, 0xffff5555, 0xff55ff55, 0xffffff55,
                             0xff5555ff, 0xffff55ff, 0xff55ffff, 0xffffffff};
  for (int number = 0; number < 16; ++number)
    EXPECT_EQ(PcColor(number), expected[number]) << number;
}

TEST(MonochromePainter, ShowsAttributesTheMonochromeWay) {
  struct Case {
    std::uint8_t attr;
    Rgba ink;
    Rgba paper;
  };
  const Case cases[] = {
      {0x0f, kBrightWhite, kBlack},  // bright
      {0x07, kLightGrey, kBlack},    // normal
      {0x70, kBlack, kLightGrey},    // inverse
      {0xf0, kBlack, kLightGrey},    // blinking inverse, in its shown phase
      {0x1f, kBlack, kLightGrey},    // any background is inverse
      {0x00, kBlack, kBlack},        // nothing to see
  };
  const Cp437Font font = CodeFont();
  for (const Case& c : cases) {
    ScreenPainter painter(font, true);
    painter.Paint(FrameUpdate{
        .cells = {{0, CellLook{.cell = Cell{0xf0, c.attr}}}}, .cursor = {}, .all = false});
    EXPECT_EQ(painter.Pixels()[0], c.ink) << int{c.attr};
    EXPECT_EQ(painter.Pixels()[7], c.paper) << int{c.attr};
  }
}

TEST_F(Painter, ReportsTheRectangleOfTheCellsPainted) {
  PaintAll();
  ChangedCells all = painter.TakeChanges();
  EXPECT_EQ((std::array{all.first_row, all.first_col, all.last_row, all.last_col}),
            (std::array{0, 0, 24, 79}));
  EXPECT_TRUE(painter.TakeChanges().Empty());
  PaintLook(5, 7, CellLook{.cell = {'A', 0x1f}});
  PaintLook(6, 9, CellLook{.cell = {'B', 0x1f}});
  const ChangedCells two = painter.TakeChanges();
  EXPECT_EQ((std::array{two.first_row, two.first_col, two.last_row, two.last_col}),
            (std::array{4, 6, 5, 8}));
}

TEST_F(Painter, PaintsABlinkPhaseAndTheUnderlineCursor) {
  // Blinking yellow on black, in its shown and its hidden phase.
  PaintLook(1, 1, CellLook{.cell = {0xff, 0x8e}});
  EXPECT_EQ(Pixel(1, 1, 0, 0), kYellow);
  PaintLook(1, 1, CellLook{.cell = {0xff, 0x8e}, .glyph_shown = false});
  EXPECT_EQ(Pixel(1, 1, 0, 0), kBlack);
  // The cursor is the PC's underline, lines 13 and 14, in the cell's ink.
  PaintLook(2, 2, CellLook{.cell = {0x00, 0x0f}, .cursor_shown = true});
  EXPECT_EQ(Pixel(2, 2, 12, 0), kBlack);
  EXPECT_EQ(Pixel(2, 2, 13, 0), kBrightWhite);
  EXPECT_EQ(Pixel(2, 2, 14, 7), kBrightWhite);
  EXPECT_EQ(Pixel(2, 2, 15, 0), kBlack);
  PaintLook(2, 2, CellLook{.cell = {0x00, 0x0f}});
  EXPECT_EQ(Pixel(2, 2, 13, 0), kBlack);
}

}  // namespace
}  // namespace console
