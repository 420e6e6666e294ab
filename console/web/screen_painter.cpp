/*
 * Turns changed cells into pixels in one buffer that covers the whole screen. Paint overwrites
 * each named cell in full, ink and paper, and widens one bounding rectangle. TakeChanges hands
 * that rectangle over and empties it, so a caller paints first, then takes the changes and copies
 * that part of the pixels.
 */
#include "console/web/screen_painter.hpp"

#include <algorithm>

namespace console {
namespace {

// The PC's 16 text colours, as 0xRRGGBB.
constexpr std::uint32_t kPcColors[16] = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
};

// The underline cursor: scan lines 13 and 14 of the 16, as the PC's BIOS
// sets it in its 16-line text mode.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

struct Colors {
  Rgba ink;
  Rgba paper;
};

// The monochrome way: a bright foreground is white, a light background is
// reverse video (black on grey), anything else grey on black.
Colors ColorsOf(std::uint8_t attr, bool monochrome) {
  const int fg = attr & 0x0f;
  // Three bits only: attr 0x9e gives background 1, as bit 7 is masked off.
  const int bg = (attr >> 4) & 0x07;
  if (!monochrome) return {PcColor(fg), PcColor(bg)};
  if (bg != 0) return {PcColor(0), PcColor(7)};
  // Black on black stays invisible; the line below would turn it grey.
  if (fg == 0) return {PcColor(0), PcColor(0)};
  return {PcColor((fg & 8) != 0 ? 15 : 7), PcColor(0)};
}

}  // namespace

std::uint32_t PcRgb(int number) {
  return kPcColors[number & 15];
}

Rgba PcColor(int number) {
  const std::uint32_t rgb = PcRgb(number);
  // Swaps red and blue so that a little-endian store puts R first: 0xaa5500 becomes 0xff0055aa, in
  // memory aa 55 00 ff.
  return 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | rgb >> 16;
}

ScreenPainter::ScreenPainter(const Cp437Font& font, bool monochrome)
    : font_(font),
      monochrome_(monochrome),
      pixels_(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx, PcColor(0)) {}

void ScreenPainter::Paint(const FrameUpdate& update) {
  for (const CellChange& change : update.cells) PaintCell(change);
}

ChangedCells ScreenPainter::TakeChanges() {
  const ChangedCells changes = changed_;
  changed_ = {};
  return changes;
}

void ScreenPainter::PaintCell(const CellChange& change) {
  const CellLook& look = change.look;
  const int row = change.index / kCols;
  const int col = change.index % kCols;
  const Colors colors = ColorsOf(look.cell.attr, monochrome_);
  const GlyphRows& glyph = font_[look.cell.code];
  for (int line = 0; line < kGlyphHeight; ++line) {
    std::uint8_t bits = look.glyph_shown ? glyph[static_cast<std::size_t>(line)] : 0;
    // The cursor's lines are solid ink even where glyph_shown is false.
    if (look.cursor_shown && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0xff;
    const int first_px = (row * kGlyphHeight + line) * kScreenWidthPx + col * kGlyphWidth;
    Rgba* out = &pixels_[static_cast<std::size_t>(first_px)];
    for (int x = 0; x < kGlyphWidth; ++x)
      out[x] = (bits & (0x80 >> x)) != 0 ? colors.ink : colors.paper;
  }
  // An empty rectangle is replaced, not widened: its zero first_row and first_col would drag the
  // minimum to the top left corner.
  if (changed_.Empty()) {
    changed_ = {row, col, row, col};
  } else {
    changed_.first_row = std::min(changed_.first_row, row);
    changed_.first_col = std::min(changed_.first_col, col);
    changed_.last_row = std::max(changed_.last_row, row);
    changed_.last_col = std::max(changed_.last_col, col);
  }
}

}  // namespace console
