// The title screen, cell by cell, in colour and in monochrome.
#include "screens/title_screen.hpp"

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"

namespace shell {
namespace {

using namespace console;

std::string Repeat(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

class TitleScreen : public testing::TestWithParam<bool> {
 protected:
  TitleScreen() : vc(12h, GetParam()) {
    screens::MonoDisplay = GetParam();
    screens::FillPalette(screens::MonoDisplay);
  }
  ~TitleScreen() override { screens::MonoDisplay = false; }
  VirtualConsole vc;
};

TEST_P(TitleScreen, EveryCell) {
  screens::DrawTitleScreen();
  ScreenCells cells;
  ReadScreenCells(cells);
  const int frame = screens::MonoDisplay ? 0x0f : 0x4f;
  const int inner = screens::MonoDisplay ? 0x0f : 0x1f;

  EXPECT_EQ(RowUtf8(cells, 1), Repeat("░", 79) + " ");
  EXPECT_EQ(RowUtf8(cells, 2), "░░░╔" + Repeat("═", 71) + "╗░░░ ");
  EXPECT_EQ(RowUtf8(cells, 23), "░░░╚" + Repeat("═", 71) + "╝░░░ ");
  const std::string notice = RowUtf8(cells, 24);
  EXPECT_EQ(notice.substr(0, 26 * 3), Repeat("░", 26));
  EXPECT_EQ(notice.substr(26 * 3 + 26), Repeat("░", 27) + " ");
  EXPECT_EQ(RowUtf8(cells, 25), std::string(80, ' '));

  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell cell = cells[CellIndex(row, col)];
      int expected;
      if (col == 80 || row == 25) {
        expected = 0x0f;  // black, never written
      } else if (row == 24 && col >= 27 && col <= 52) {
        expected = 0x0f;  // the notice line
      } else if (row >= 3 && row <= 22 && col >= 5 && col <= 75) {
        expected = inner;
      } else {
        expected = frame;
      }
      ASSERT_EQ(cell.attr, expected) << row << "," << col;
      if (row >= 3 && row <= 22 && (col == 4 || col == 76)) {
        ASSERT_EQ(cell.code, 0xba);
      }
    }
  }
  EXPECT_EQ(ScreenAttr(24, 53), frame);
}

TEST_P(TitleScreen, BannerAndNoticeShape) {
  screens::DrawTitleScreen();
  for (int row = 3; row <= 22; ++row) {
    for (int col = 5; col <= 75; ++col) {
      const int code = ScreenChar(row, col);
      const bool banner = row >= 5 && row <= 9 && col >= 8 && col <= 72;
      if (!banner) {
        ASSERT_EQ(code, ' ') << row << "," << col;
      } else {
        ASSERT_TRUE(code == ' ' || code == 0xb2) << row << "," << col;
        // One blank column between letters.
        if ((col - 8) % 6 == 5) {
          ASSERT_EQ(code, ' ') << row << "," << col;
        }
      }
    }
  }
  // Each of the eleven letters has blocks in every one of its rows' union.
  for (int letter = 0; letter < 11; ++letter) {
    int blocks = 0;
    for (int row = 5; row <= 9; ++row) {
      for (int col = 8 + 6 * letter; col < 13 + 6 * letter; ++col)
        blocks += ScreenChar(row, col) == 0xb2;
    }
    EXPECT_GE(blocks, 9) << "letter " << letter;
  }
  // L, T: a left stem and a top bar.
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(ScreenChar(row, 8), 0xb2);
  for (int col = 20; col <= 24; ++col) EXPECT_EQ(ScreenChar(5, col), 0xb2);
  // The notice: 26 characters with one blank at each end.
  EXPECT_EQ(ScreenChar(24, 27), ' ');
  EXPECT_NE(ScreenChar(24, 28), ' ');
  EXPECT_NE(ScreenChar(24, 51), ' ');
  EXPECT_EQ(ScreenChar(24, 52), ' ');
  // DrawTitleScreen leaves the colours of the notice and the cursor hidden.
  PrintText("x");
  EXPECT_EQ(ScreenAttr(24, 53), 0x0f);
  ReadKey();
  EXPECT_FALSE(vc.terminal.ShownCursorVisible());
}

TEST_P(TitleScreen, FrameAloneHasNoBannerOrNotice) {
  screens::DrawTitleScreen();
  screens::DrawFrame();
  for (int row = 3; row <= 22; ++row) {
    for (int col = 5; col <= 75; ++col) ASSERT_EQ(ScreenChar(row, col), ' ');
  }
  EXPECT_EQ(ScreenChar(24, 30), 0xb0);
  PrintText("x");
  EXPECT_EQ(ScreenAttr(CursorRow(), CursorCol() - 1),
            screens::ForeColor[1] + 16 * screens::BackColor[1]);
}

INSTANTIATE_TEST_SUITE_P(Displays, TitleScreen, testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Mono" : "Colour"; });

TEST(Palette, ColourAndMonochrome) {
  screens::FillPalette(false);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(screens::ForeColor[k], 15);
    EXPECT_EQ(screens::BackColor[k], k);
  }
  screens::FillPalette(true);
  EXPECT_EQ(screens::ForeColor[1], 15);
  EXPECT_EQ(screens::BackColor[1], 0);
  for (int k = 2; k <= 7; ++k) {
    EXPECT_EQ(screens::ForeColor[k], 0);
    EXPECT_EQ(screens::BackColor[k], 7);
  }
  screens::FillPalette(false);
}

}  // namespace
}  // namespace shell
