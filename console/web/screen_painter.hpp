// The text screen as the PC's display shows it, painted into pixels: 8 x 16
// glyphs, the 16 colours (or the monochrome way), blinking cells and the
// blinking underline cursor. Only cells whose look changed are painted
// again; the page copies the changed rectangle to its canvas.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/devices.hpp"
#include "console/web/font_builder.hpp"

namespace console {

inline constexpr int kScreenWidthPx = kCols * kGlyphWidth;    // 640
inline constexpr int kScreenHeightPx = kRows * kGlyphHeight;  // 400

// The PC's cursor blinks twice as fast as its blinking text.
inline constexpr Nanos kCursorPhase = kBlinkPhase / 2;

// A colour as the canvas stores it: bytes R, G, B, A in memory.
using Rgba = std::uint32_t;
// The colour of PC colour number 0..15.
Rgba PcColor(int number);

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

  // Paints what the frame shows at console time `now` (which decides the
  // blink phases).
  void Paint(const Frame& frame, Nanos now);
  // Paints the blink phases of `now` onto the last frame.
  void PaintBlink(Nanos now);
  // Everything painted again on the next Paint (a fresh canvas).
  void Invalidate();

  // The next moment after `now` at which a blink phase turns, while
  // anything blinks (a cell or the visible cursor).
  std::optional<Nanos> NextTurn(Nanos now) const;

  // 640 x 400 pixels, row by row.
  const std::vector<Rgba>& Pixels() const { return pixels_; }
  ChangedCells TakeChanges();

 private:
  // How one cell looks: what decides its pixels.
  struct Look {
    Cell cell;
    bool glyph_shown = true;
    bool cursor_shown = false;
    bool painted = false;
    friend bool operator==(const Look&, const Look&) = default;
  };
  void PaintCells(Nanos now);
  void PaintCell(int index, const Look& look);

  const Cp437Font& font_;
  bool monochrome_;
  ScreenCells cells_{};
  int cursor_index_ = -1;  // -1 while the cursor is hidden
  bool any_blinking_ = false;
  std::array<Look, kCellCount> painted_{};
  std::vector<Rgba> pixels_;
  ChangedCells changed_;
};

}  // namespace console
