// The title screen, cell by cell, in colour and in monochrome.
#include "screens/title_screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"
#include "tests/support/screen_checks.hpp"

namespace screens {
namespace {

using namespace console;
using Picture = std::array<std::string, 25>;

// The finished title screen, rows 1..25 as the player sees them.
const Picture kTitleText = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║   ▓     ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓  ▓   ▓ ▓      ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ",
    "░░░║   ▓     ▓       ▓     ▓   ▓     ▓   ▓ ▓   ▓ ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ",
    "░░░║   ▓     ▓▓▓▓    ▓     ▓   ▓▓▓▓  ▓▓▓▓  ▓   ▓ ▓     ▓   ▓ ▓▓▓▓  ▓   ▓   ║░░░ ",
    "░░░║   ▓     ▓       ▓     ▓   ▓     ▓  ▓   ▓ ▓  ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ",
    "░░░║   ▓▓▓▓▓ ▓▓▓▓▓   ▓     ▓   ▓▓▓▓▓ ▓   ▓   ▓   ▓▓▓▓▓  ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░ (C) 2026 by ZPR Software ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "                                                                                ",
};

// Its colours, one letter a cell: f the frame's, i the inner area's, n 15 on
// 0 (the notice line, and what is never written).
const Picture kTitleColours = {
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "ffffffffffffffffffffffffffnnnnnnnnnnnnnnnnnnnnnnnnnnfffffffffffffffffffffffffffn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
};

// Row `row` of `cells` as colour letters; '?' for any other colour.
std::string ColourRow(const ScreenCells& cells, int row) {
  using namespace support::pc;
  std::string letters;
  for (int col = 1; col <= kCols; ++col) {
    const int attr = cells[CellIndex(row, col)].attr;
    letters += attr == Attribute(kBrightWhite, kRed)     ? 'f'
               : attr == Attribute(kBrightWhite, kBlue)  ? 'i'
               : attr == Attribute(kBrightWhite, kBlack) ? 'n'
                                                         : '?';
  }
  return letters;
}

// DrawFrame alone: no banner in rows 5..9 and shading all along row 24.
Picture FrameOnly(Picture picture) {
  for (int row = 5; row <= 9; ++row) picture[row - 1] = picture[2];
  picture[23] = picture[0];
  return picture;
}

class TitleScreen : public testing::TestWithParam<bool> {
 protected:
  TitleScreen() : vc(12h, GetParam()) {
    MonoDisplay = GetParam();
    FillPalette(MonoDisplay);
  }
  ~TitleScreen() override { MonoDisplay = false; }

  // What the picture's colour letters are on this display: on a monochrome
  // one, frame and inner area are 15 on 0 as well.
  Picture Colours(const Picture& colours) const {
    if (!MonoDisplay) return colours;
    Picture mono;
    mono.fill(std::string(kCols, 'n'));
    return mono;
  }
  void ExpectScreen(const Picture& text, const Picture& colours) const {
    ScreenCells cells;
    ReadScreenCells(cells);
    const Picture expected_colours = Colours(colours);
    for (int row = 1; row <= kRows; ++row) {
      const std::string shown = RowUtf8(cells, row);
      EXPECT_EQ(shown, text[row - 1])
          << "row " << row << "\n  shown:    " << shown << "\n  expected: " << text[row - 1];
      EXPECT_EQ(ColourRow(cells, row), expected_colours[row - 1]) << "row " << row;
    }
  }

  VirtualConsole vc;
};

TEST_P(TitleScreen, EveryCell) {
  DrawTitleScreen();
  ExpectScreen(kTitleText, kTitleColours);
  // DrawTitleScreen leaves the colours of the notice and the cursor hidden.
  PrintText("x");
  EXPECT_EQ(ScreenAttr(24, 53), 0x0f);
  ReadKey();
  EXPECT_FALSE(vc.terminal.ShownCursorVisible());
}

TEST_P(TitleScreen, FrameAloneHasNoBannerOrNotice) {
  DrawTitleScreen();
  DrawFrame();
  ExpectScreen(FrameOnly(kTitleText), FrameOnly(kTitleColours));
  // DrawFrame leaves the inner area's colours.
  PrintText("x");
  EXPECT_EQ(ScreenAttr(CursorRow(), CursorCol() - 1), MonoDisplay ? 0x0f : 0x1f);
}

INSTANTIATE_TEST_SUITE_P(Displays, TitleScreen, testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Mono" : "Colour"; });

TEST(Palette, ColourAndMonochrome) {
  FillPalette(false);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(ForeColor[k], 15);
    EXPECT_EQ(BackColor[k], k);
  }
  FillPalette(true);
  EXPECT_EQ(ForeColor[1], 15);
  EXPECT_EQ(BackColor[1], 0);
  for (int k = 2; k <= 7; ++k) {
    EXPECT_EQ(ForeColor[k], 0);
    EXPECT_EQ(BackColor[k], 7);
  }
  FillPalette(false);
}

}  // namespace
}  // namespace screens
