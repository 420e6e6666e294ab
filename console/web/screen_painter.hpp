// The text screen as the PC's display shows it, painted into pixels: 8 x 16
// glyphs, the 16 colours (or the monochrome way), and the underline cursor.
// It paints the looks it is handed (the console decides the blink phases and
// the cursor's turns); the page copies the changed rectangle to its canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "console/devices.hpp"
#include "console/web/cp437_font.hpp"

namespace console {

inline constexpr int kScreenWidthPx = kCols * kGlyphWidth;    // 640
inline constexpr int kScreenHeightPx = kRows * kGlyphHeight;  // 400

// A colour as the canvas stores it: bytes R, G, B, A in memory.
using Rgba = std::uint32_t;
// The colour of PC colour number 0..15.
Rgba PcColor(int number);
// The same colour as 0xRRGGBB.
std::uint32_t PcRgb(int number);

// Cells painted since the last TakeChanges, as a rectangle of cells.
struct ChangedCells {
  int first_row = 0;  // 0-based, inclusive
  int first_col = 0;
  int last_row = -1;
  int last_col = -1;
  bool Empty() const { return last_row < first_row; }
};

class ScreenPainter {
 public:
  ScreenPainter(const Cp437Font& font, bool monochrome);

  // Paints the cells the update names, as they look.
  void Paint(const FrameUpdate& update);

  // 640 x 400 pixels, row by row.
  const std::vector<Rgba>& Pixels() const { return pixels_; }
  ChangedCells TakeChanges();

 private:
  void PaintCell(const CellChange& change);

  const Cp437Font& font_;
  bool monochrome_;
  std::vector<Rgba> pixels_;
  ChangedCells changed_;
};

}  // namespace console
