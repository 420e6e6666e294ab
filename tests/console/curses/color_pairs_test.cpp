// PC colours as curses colour pairs on terminals of 8, 16 and 256 colours.
#include "console/curses/color_pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace console {
namespace {

struct Terminal {
  const char* what;
  int colors;
  int pairs;
};
constexpr Terminal k256{"256 colours", 256, 65536};
constexpr Terminal k16{"16 colours", 16, 256};
constexpr Terminal k16Few{"16 colours, 128 pairs", 16, 128};
constexpr Terminal k8{"8 colours, 64 pairs", 8, 64};
constexpr Terminal k8Many{"8 colours, 256 pairs", 8, 256};

TEST(ColorPairs, PcColoursAsPairs) {
  struct Case {
    Terminal terminal;
    int fg, bg;  // PC colours
    ColorPairs::Shown shown;
  };
  const Case cases[] = {
      // 16 foregrounds: pair 1 + bg * 16 + fg, in curses numbers (PC 1 blue is 4).
      {k256, 0, 0, {1, false}},
      {k256, 1, 0, {5, false}},    // blue
      {k256, 4, 0, {2, false}},    // red
      {k256, 8, 0, {9, false}},    // dark grey
      {k256, 15, 4, {32, false}},  // bright white on red
      {k256, 14, 1, {76, false}},  // yellow on blue: curses 11 on 4
      {k256, 15, 7, {128, false}},
      {k16, 15, 4, {32, false}},
      {k16, 15, 7, {128, false}},
      // 8 foregrounds, the bright ones bold: pair 1 + bg * 8 + fg.
      {k16Few, 15, 4, {16, true}},
      {k16Few, 0, 0, {1, false}},
      {k8Many, 15, 4, {16, true}},
      {k8Many, 8, 0, {1, true}},
      // 64 pairs: pair bg * 8 + fg; black on black and dark grey on black
      // take light grey on black.
      {k8, 15, 4, {15, true}},
      {k8, 7, 0, {7, false}},
      {k8, 1, 0, {4, false}},
      {k8, 0, 7, {56, false}},
      {k8, 15, 7, {63, true}},
      {k8, 0, 0, {7, false}},
      {k8, 8, 0, {7, false}},
  };
  for (const Case& c : cases) {
    const ColorPairs pairs(c.terminal.colors, c.terminal.pairs);
    const ColorPairs::Shown shown = pairs.Of(c.fg, c.bg);
    EXPECT_EQ(shown.pair, c.shown.pair) << c.terminal.what << ": " << c.fg << " on " << c.bg;
    EXPECT_EQ(shown.bold, c.shown.bold) << c.terminal.what << ": " << c.fg << " on " << c.bg;
  }
}

TEST(ColorPairs, PairsToSetUp) {
  struct Case {
    Terminal terminal;
    std::size_t count;
    ColorPairs::Pair first, last;
  };
  const Case cases[] = {
      {k256, 128, {1, 0, 0}, {128, 15, 7}}, {k16, 128, {1, 0, 0}, {128, 15, 7}},
      {k16Few, 64, {1, 0, 0}, {64, 7, 7}},  {k8Many, 64, {1, 0, 0}, {64, 7, 7}},
      {k8, 63, {1, 1, 0}, {63, 7, 7}},  // no pair 0: the terminal's own colours
  };
  for (const Case& c : cases) {
    const std::vector<ColorPairs::Pair> pairs =
        ColorPairs(c.terminal.colors, c.terminal.pairs).Pairs();
    ASSERT_EQ(pairs.size(), c.count) << c.terminal.what;
    EXPECT_EQ(pairs.front(), c.first) << c.terminal.what;
    EXPECT_EQ(pairs.back(), c.last) << c.terminal.what;
  }
}

// Every pair a cell can ask for is set up, with the background asked for.
TEST(ColorPairs, EveryPairShownIsSetUpOnItsBackground) {
  constexpr short kCursesBack[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (const Terminal& terminal : {k256, k16, k16Few, k8, k8Many}) {
    const ColorPairs pairs(terminal.colors, terminal.pairs);
    const std::vector<ColorPairs::Pair> set_up = pairs.Pairs();
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const short number = pairs.Of(fg, bg).pair;
        const auto pair =
            std::find_if(set_up.begin(), set_up.end(),
                         [&](const ColorPairs::Pair& p) { return p.number == number; });
        ASSERT_NE(pair, set_up.end()) << terminal.what << ": " << fg << " on " << bg;
        EXPECT_EQ(pair->back, kCursesBack[bg]) << terminal.what << ": " << fg << " on " << bg;
      }
    }
  }
}

}  // namespace
}  // namespace console
