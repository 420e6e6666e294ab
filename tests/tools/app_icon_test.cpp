#include "tools/app_icon.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "screens/banner.hpp"
#include "tests/console/web/code_font.hpp"

namespace tools {
namespace {

// PC colour numbers.
constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kBrightWhite = 15;

struct Seen {
  int code = 0;
  int paper = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// The cell drawn with its top left at (x, y) of the design, `scale` pixels
// of the picture a pixel: its code (the bright white pixels of its top line)
// and its paper.
Seen CellAt(const Picture& picture, int x, int y, int scale) {
  Seen seen;
  for (int bit = 0; bit < 8; ++bit) {
    const int pixel = picture.At((x + bit) * scale, y * scale);
    if (pixel == kBrightWhite) {
      seen.code |= 0x80 >> bit;
    } else {
      seen.paper = pixel;
    }
  }
  return seen;
}

constexpr int kShade = screens::kShadeCode;
constexpr int kBlock = screens::kBlockCode;
constexpr int kBlank = ' ';

TEST(AppIcon, IsTheTitlesFrameInItsColours) {
  const console::Cp437Font font = console::CodeFont();
  // Cells of the design, 8 x 16 pixels: the shade two columns and a row
  // wide, the double frame, blue inside; at 192 px the design's own size,
  // at 512 px a design of 256 px drawn twice as large.
  struct Case {
    int size_px;
    int x, y;  // of the design
    Seen seen;
  };
  const Case cases[] = {
      {192, 0, 0, {kShade, kRed}},    {192, 8, 176, {kShade, kRed}},
      {192, 176, 96, {kShade, kRed}}, {192, 16, 16, {201, kRed}},    // ╔
      {192, 96, 16, {205, kRed}},     {192, 168, 16, {187, kRed}},   // ═ ╗
      {192, 16, 96, {186, kRed}},     {192, 168, 144, {186, kRed}},  // ║
      {192, 16, 160, {200, kRed}},    {192, 168, 160, {188, kRed}},  // ╚ ╝
      {192, 24, 32, {kBlank, kBlue}}, {192, 160, 144, {kBlank, kBlue}},
      {512, 0, 0, {kShade, kRed}},    {512, 240, 240, {kShade, kRed}},
      {512, 16, 16, {201, kRed}},     {512, 232, 224, {188, kRed}},
      {512, 24, 32, {kBlank, kBlue}}, {512, 224, 208, {kBlank, kBlue}},
  };
  for (const Case& c : cases) {
    const Picture icon = PaintAppIcon(font, c.size_px);
    ASSERT_EQ(icon.size_px, c.size_px);
    ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(c.size_px * c.size_px));
    EXPECT_EQ(CellAt(icon, c.x, c.y, c.size_px / (c.size_px == 192 ? 192 : 256)), c.seen)
        << c.size_px << " px at " << c.x << "," << c.y;
  }
}

TEST(AppIcon, ShowsTheBannersLInBlocksOnBlue) {
  const console::Cp437Font font = console::CodeFont();
  // The letter's 5 x 5 blocks, squares of whole cells, centred inside the frame.
  struct Case {
    int size_px;
    int scale;
    int left, top;  // of the letter in the design
    int block_px;
  };
  for (const Case& c : {Case{192, 1, 56, 56, 16}, Case{512, 2, 48, 48, 32}}) {
    const Picture icon = PaintAppIcon(font, c.size_px);
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 5; ++col) {
        const bool block =
            screens::kBannerL[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#';
        // Each cell of the block.
        for (int y = 0; y < c.block_px; y += 16) {
          for (int x = 0; x < c.block_px; x += 8) {
            EXPECT_EQ(
                CellAt(icon, c.left + col * c.block_px + x, c.top + row * c.block_px + y, c.scale),
                (Seen{block ? kBlock : kBlank, kBlue}))
                << c.size_px << " px, block " << row << "," << col;
          }
        }
      }
    }
  }
}

TEST(AppIcon, IsDrawnAtWholeScalesOnly) {
  const console::Cp437Font font = console::CodeFont();
  for (const int size : {0, 100, 300})
    EXPECT_THROW(PaintAppIcon(font, size), std::invalid_argument);
  const Picture icon = PaintAppIcon(font, 512);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x)
      ASSERT_EQ(icon.At(x, y), icon.At(x & ~1, y & ~1)) << x << "," << y;
  }
}

TEST(TabIcon, IsTheFontsLTwiceAsLargeOnBlue) {
  console::Cp437Font font{};
  font['L'] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
               0xff, 0x00, 0xff, 0x00, 0x81, 0x42, 0x24, 0x18};
  const Picture icon = PaintTabIcon(font);
  ASSERT_EQ(icon.size_px, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int glyph_x = x / 2 - 4;
      const bool ink = glyph_x >= 0 && glyph_x < 8 &&
                       (font['L'][static_cast<std::size_t>(y / 2)] & (0x80 >> glyph_x)) != 0;
      EXPECT_EQ(icon.At(x, y), ink ? kBrightWhite : kBlue) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tools
