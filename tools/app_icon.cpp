#include "tools/app_icon.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "console/cp437.hpp"
#include "screens/banner.hpp"

namespace tools {
namespace {

using console::Cp437Font;
using console::kGlyphHeight;
using console::kGlyphWidth;

// PC colour numbers.
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kBrightWhite = 15;

struct Colours {
  std::uint8_t ink;
  std::uint8_t paper;
};

// The title's colours: its frame bright white on red, its inside bright white
// on blue.
constexpr Colours kFrameColours = {kBrightWhite, kRed};
constexpr Colours kInsideColours = {kBrightWhite, kBlue};

// Code page 437's double frame.
constexpr int kTopLeft = console::Cp437Code(U'╔').value();
constexpr int kTopRight = console::Cp437Code(U'╗').value();
constexpr int kBottomLeft = console::Cp437Code(U'╚').value();
constexpr int kBottomRight = console::Cp437Code(U'╝').value();
constexpr int kAcross = console::Cp437Code(U'═').value();
constexpr int kDown = console::Cp437Code(U'║').value();
constexpr int kBlank = ' ';

// Where the icon's frame runs, in cells: inside the shade of two columns and
// one row (16 pixels each way).
constexpr int kShadeCols = 2;
constexpr int kShadeRows = 1;

// The code of cell (col, row) of an icon of `cols` x `rows` cells: the shade
// round the double frame, blanks inside it.
int IconCellCode(int col, int row, int cols, int rows) {
  const int left = kShadeCols;
  const int right = cols - 1 - kShadeCols;
  const int top = kShadeRows;
  const int bottom = rows - 1 - kShadeRows;
  if (col < left || col > right || row < top || row > bottom) return screens::kShadeCode;
  const bool edge_col = col == left || col == right;
  const bool edge_row = row == top || row == bottom;
  if (edge_col && edge_row) {
    if (row == top) return col == left ? kTopLeft : kTopRight;
    return col == left ? kBottomLeft : kBottomRight;
  }
  if (edge_row) return kAcross;
  if (edge_col) return kDown;
  return kBlank;
}

Picture Blank(int size_px, std::uint8_t colour) {
  return {size_px, std::vector<std::uint8_t>(static_cast<std::size_t>(size_px) * size_px, colour)};
}

void PaintGlyph(Picture& picture, const console::GlyphRows& glyph, int left, int top,
                Colours colours) {
  for (int line = 0; line < kGlyphHeight; ++line) {
    const int bits = glyph[static_cast<std::size_t>(line)];
    for (int x = 0; x < kGlyphWidth; ++x) {
      picture.pixels[static_cast<std::size_t>((top + line) * picture.size_px + left + x)] =
          (bits & (0x80 >> x)) != 0 ? colours.ink : colours.paper;
    }
  }
}

// Every pixel as a square of `scale` x `scale`.
Picture Enlarged(const Picture& picture, int scale) {
  Picture large = Blank(picture.size_px * scale, 0);
  for (int y = 0; y < large.size_px; ++y) {
    for (int x = 0; x < large.size_px; ++x)
      large.pixels[static_cast<std::size_t>(y * large.size_px + x)] =
          picture.pixels[static_cast<std::size_t>((y / scale) * picture.size_px + x / scale)];
  }
  return large;
}

}  // namespace

Picture PaintAppIcon(const Cp437Font& font, int size_px) {
  const int design_px = size_px % 192 == 0 ? 192 : 256;
  if (size_px <= 0 || size_px % design_px != 0)
    throw std::invalid_argument("no icon of " + std::to_string(size_px) + " px");
  Picture icon = Blank(design_px, 0);
  const int cols = design_px / kGlyphWidth;
  const int rows = design_px / kGlyphHeight;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const int code = IconCellCode(col, row, cols, rows);
      PaintGlyph(icon, font[static_cast<std::size_t>(code)], col * kGlyphWidth, row * kGlyphHeight,
                 code == kBlank ? kInsideColours : kFrameColours);
    }
  }

  // The banner's L, each of its blocks `cells` rows of twice as many cells
  // across (squares), as large as leaves a row of blue round it.
  const int inside_width_px = (cols - 2 * kShadeCols - 2) * kGlyphWidth;
  const int inside_height_px = (rows - 2 * kShadeRows - 2) * kGlyphHeight;
  const int letter_cells = static_cast<int>(screens::kBannerL.size());
  const int block_px = 2 * kGlyphWidth;
  const int cells =
      (std::min(inside_width_px, inside_height_px) - 2 * kGlyphHeight) / (letter_cells * block_px);
  const int letter_px = letter_cells * block_px * cells;
  const int left = (kShadeCols + 1) * kGlyphWidth + (inside_width_px - letter_px) / 2;
  const int top = (kShadeRows + 1) * kGlyphHeight + (inside_height_px - letter_px) / 2;
  const auto& block = font[static_cast<std::size_t>(screens::kBlockCode)];
  for (int row = 0; row < letter_cells * cells; ++row) {
    for (int col = 0; col < 2 * letter_cells * cells; ++col) {
      if (screens::kBannerL[static_cast<std::size_t>(row / cells)]
                           [static_cast<std::size_t>(col / (2 * cells))] != '#')
        continue;
      PaintGlyph(icon, block, left + col * kGlyphWidth, top + row * kGlyphHeight, kInsideColours);
    }
  }
  return Enlarged(icon, size_px / design_px);
}

Picture PaintTabIcon(const Cp437Font& font) {
  Picture icon = Blank(kGlyphHeight, kInsideColours.paper);
  PaintGlyph(icon, font['L'], (kGlyphHeight - kGlyphWidth) / 2, 0, kInsideColours);
  return Enlarged(icon, 2);
}

}  // namespace tools
