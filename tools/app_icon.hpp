// The page's icons, painted at build time (make_icons) from its own font and
// the PC's colours: the title screen in small, its shaded frame around the
// banner's L.
#pragma once

#include <cstdint>
#include <vector>

#include "console/web/cp437_font.hpp"

namespace tools {

// A square picture, row by row, each pixel a PC colour number (0..15):
// the PNG's palette is their colours (console::PcRgb).
struct Picture {
  int size_px = 0;
  std::vector<std::uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size_px + x)]; }
};

// The app's icon, `size_px` a multiple of 192 or of 256 (192, 512): the
// shade, the double frame and the banner's L in blocks, as the title draws
// them, at a whole scale.
Picture PaintAppIcon(const console::Cp437Font& font, int size_px);

// The tab's icon, 32 px: the font's L at twice its size on the title's blue.
Picture PaintTabIcon(const console::Cp437Font& font);

}  // namespace tools
