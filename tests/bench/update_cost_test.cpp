// The least bytes a terminal update could take, the yardstick the benchmark
// holds the game's bytes against.
#include "bench/update_cost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bench {
namespace {

struct Placed {
  int row;
  int col;
  std::string glyph;
  Pen pen;
};

Snapshot ScreenWith(const std::vector<Placed>& cells) {
  Snapshot screen = BlankSnapshot();
  for (const Placed& cell : cells) At(screen, cell.row, cell.col) = Cell{cell.glyph, cell.pen};
  return screen;
}

Snapshot FilledWith(const std::string& glyph, const Pen& pen) {
  return Snapshot(console::kCellCount, Cell{glyph, pen});
}

// The game's grid letter, a blinking mark and a steady one (black on light
// grey); a mark is the letter with a blank either side.
const Pen kGrid{.fg = 15, .bg = 1};
const Pen kBlinking{.fg = 0, .bg = 7, .blink = true};
const Pen kSteady{.fg = 0, .bg = 7};

std::vector<Placed> Mark(int row, int col, const std::string& letter, const Pen& pen) {
  return {{row, col - 1, " ", pen}, {row, col, letter, pen}, {row, col + 1, " ", pen}};
}

std::vector<Placed> Join(std::vector<Placed> a, const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MinimumChange, CountsCursorMovesPenChangesAndGlyphs) {
  struct Case {
    std::string name;
    Snapshot before;
    Snapshot after;
    int cells;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"nothing changed", ScreenWith(Mark(10, 18, "E", kGrid)),
       ScreenWith(Mark(10, 18, "E", kGrid)), 0, 0},
      // ESC[10;17H, ESC[0;47m " ", ESC[5;30m "E", " "
      {"a three-cell mark", ScreenWith(Mark(10, 18, "E", kGrid)),
       ScreenWith(Mark(10, 18, "E", kBlinking)), 3, 25},
      // ESC[10;18H ESC[0;30;47m "E"; ESC[12;23H " " ESC[5m "K" " "
      {"a later mark below the one before",
       ScreenWith(Join(Mark(10, 18, "E", kBlinking), Mark(12, 24, "K", kGrid))),
       ScreenWith(Join(Mark(10, 18, "E", kSteady), Mark(12, 24, "K", kBlinking))), 4, 34},
      // ESC[10;17H ESC[0;47m " " ESC[5;30m "E" " "; ESC[12;24H ESC[25m "K"
      {"a later mark above the one before",
       ScreenWith(Join(Mark(10, 18, "E", kGrid), Mark(12, 24, "K", kBlinking))),
       ScreenWith(Join(Mark(10, 18, "E", kBlinking), Mark(12, 24, "K", kSteady))), 4, 39},
      {"a blank's foreground, bold and blink do not show", BlankSnapshot(),
       ScreenWith({{1, 1, " ", Pen{.fg = 3, .bold = true, .blink = true}}}), 0, 0},
      // ESC[1;1H ESC[0;7;33m " "
      {"a reversed blank shows its foreground", BlankSnapshot(),
       ScreenWith({{1, 1, " ", Pen{.fg = 3, .reverse = true}}}), 1, 16},
      // ESC[5;1H ESC[0m "AB"
      {"neighbours share one cursor move", BlankSnapshot(),
       ScreenWith({{5, 1, "A", {}}, {5, 2, "B", {}}}), 2, 12},
      // ESC[5;1H ESC[0m "A"; ESC[5;3H "B"
      {"a gap takes a cursor move of its own", BlankSnapshot(),
       ScreenWith({{5, 1, "A", {}}, {5, 3, "B", {}}}), 2, 18},
      // ESC[1;1H ESC[0m and three bytes of UTF-8
      {"a glyph counts its UTF-8 bytes", BlankSnapshot(), ScreenWith({{1, 1, "\u2591", {}}}), 1,
       13},
      // ESC[25;78H ESC[0;91m "A" ESC[38;5;200m "B" ESC[38;2;16;32;48m "C"
      {"bright, 256 and direct colours", BlankSnapshot(),
       ScreenWith({{25, 78, "A", Pen{.fg = 9}},
                   {25, 79, "B", Pen{.fg = 200}},
                   {25, 80, "C", Pen{.fg = 256 + 0x102030}}}),
       3, 45},
      // ESC[3;1H ESC[0;1;4;32;44m "A" ESC[0m "B"
      {"back to the default pen by a reset", BlankSnapshot(),
       ScreenWith(
           {{3, 1, "A", Pen{.fg = 2, .bg = 4, .bold = true, .underline = true}}, {3, 2, "B", {}}}),
       2, 26},
      // A cursor move a row (9 of 6 bytes, 16 of 7), ESC[0;41m once, a byte a cell
      {"the whole screen to blue blanks", FilledWith("X", {}), FilledWith(" ", Pen{.bg = 1}), 2000,
       2173},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Change change = MinimumChange(c.before, c.after);
    EXPECT_EQ(change.cells, c.cells);
    EXPECT_EQ(change.minimum_bytes, c.bytes);
  }
}

}  // namespace
}  // namespace bench
