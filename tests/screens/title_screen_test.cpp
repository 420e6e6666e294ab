// The title screen, cell by cell, in colour and in monochrome.
#include "screens/title_screen.hpp"

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"
#include "tests/screens/title_picture.hpp"

namespace screens {
namespace {

using namespace console;
using support::Picture;

// What DrawFrame alone draws: no banner in rows 5..9 and shading all along
// row 24.
ScreenPicture FramePicture() {
  ScreenPicture frame = kTitlePicture;
  for (Picture* picture : {&frame.text, &frame.colours}) {
    for (int row = 5; row <= 9; ++row) (*picture)[row - 1] = (*picture)[2];
    (*picture)[23] = (*picture)[0];
  }
  return frame;
}

class TitleScreen : public testing::TestWithParam<bool> {
 protected:
  TitleScreen() : vc(12h, GetParam()) {
    MonoDisplay = GetParam();
    FillPalette(MonoDisplay);
  }
  ~TitleScreen() override { MonoDisplay = false; }

  // The picture as this display shows it: on a monochrome one, frame and
  // inner area are 15 on 0 as well.
  ScreenPicture OnThisDisplay(ScreenPicture picture) const {
    if (MonoDisplay) picture.colours.fill(std::string(kCols, 'n'));
    return picture;
  }
  testing::AssertionResult ShowsPicture(const ScreenPicture& picture) const {
    ScreenCells cells;
    ReadScreenCells(cells);
    return support::Shows(cells, OnThisDisplay(picture), kTitleLegend);
  }

  VirtualConsole vc;
};

TEST_P(TitleScreen, EveryCell) {
  DrawTitleScreen();
  EXPECT_TRUE(ShowsPicture(kTitlePicture));
  // DrawTitleScreen leaves the colours of the notice and the cursor hidden.
  PrintText("x");
  EXPECT_EQ(ScreenAttr(24, 53), 0x0f);
  ReadKey();
  EXPECT_FALSE(vc.terminal.ShownCursorVisible());
}

TEST_P(TitleScreen, FrameAloneHasNoBannerOrNotice) {
  DrawTitleScreen();
  DrawFrame();
  EXPECT_TRUE(ShowsPicture(FramePicture()));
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
