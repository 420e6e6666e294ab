// PC colours as curses colour pairs on a terminal of 8, 16 or 256 colours.
// Pure: the terminal's numbers of colours and pairs come in.
#pragma once

#include <vector>

namespace console {

// One colour pair per foreground and background: pair 1 + bg * foregrounds + fg
// where the terminal has the pairs. The 64 pairs of an 8-colour terminal lack
// one: there pair bg * 8 + fg, and black on black (pair 0, the terminal's own
// colours) is never asked for, as those cells are drawn blank in light grey on
// black; dark grey on black (bold black) turns light grey there.
class ColorPairs {
 public:
  // For a terminal of `colors` colours and `pairs` pairs (COLORS, COLOR_PAIRS).
  ColorPairs(int colors, int pairs);

  // A pair to set up, in curses colour numbers (1 is red, 4 blue).
  struct Pair {
    short number;
    short fore;
    short back;
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  // Every pair that Shown can give, in the order to set them up.
  std::vector<Pair> Pairs() const;

  struct Shown {
    short pair;
    bool bold;  // the bright foreground of a terminal with 8
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // PC colours `fg` (0..15) on `bg` (0..7).
  Shown Of(int fg, int bg) const;

 private:
  short PairOf(int fore, int back) const;

  int foregrounds_;
  int offset_;
};

}  // namespace console
