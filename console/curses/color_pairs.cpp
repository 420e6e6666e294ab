/*
 * Maps PC colours to curses pair numbers; setup and lookup share one formula, so their numbers
 * agree.
 */
#include "console/curses/color_pairs.hpp"

#include <curses.h>

namespace console {
namespace {

// PC colour numbers 0..7 as curses colours (PC 1 is blue, curses 1 is red).
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

// offset_ reads foregrounds_, which must stay declared first. With 8 colours and 64 pairs, 64 > 64
// fails, so numbering starts at 0.
ColorPairs::ColorPairs(int colors, int pairs)
    : foregrounds_(colors >= 16 && pairs > 16 * 8 ? 16 : 8),
      offset_(pairs > foregrounds_ * 8 ? 1 : 0) {}

std::vector<ColorPairs::Pair> ColorPairs::Pairs() const {
  std::vector<Pair> pairs;
  for (int back = 0; back < 8; ++back) {
    for (int fore = 0; fore < foregrounds_; ++fore) {
      const short pair = PairOf(fore, back);
      if (pair != 0) pairs.push_back({pair, static_cast<short>(fore), static_cast<short>(back)});
    }
  }
  return pairs;
}

ColorPairs::Shown ColorPairs::Of(int fg, int bg) const {
  const short back = kCursesColor[bg];
  short fore = kCursesColor[fg & 7];
  bool bold = false;
  if (fg & 8) {
    if (foregrounds_ == 16) {
      // Light blue (9) on blue (1) becomes 12 on 4: pair 4 * 16 + 12 + 1 = 77.
      fore = static_cast<short>(fore + 8);
    } else {
      bold = true;
    }
  }
  const short pair = PairOf(fore, back);
  // Without the offset, black or dark grey on black lands on pair 0; pair 7 replaces it and bold
  // is dropped.
  if (pair == 0) return {PairOf(COLOR_WHITE, COLOR_BLACK), false};
  return {pair, bold};
}

short ColorPairs::PairOf(int fore, int back) const {
  return static_cast<short>(back * foregrounds_ + fore + offset_);
}

}  // namespace console
