// The presentation policy: how each cell and the cursor look at a moment,
// what an update holds, when the next change comes by itself, and the waits
// that follow from it on the virtual clock.
#include "console/present.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr PresentStyle kTerminalStyle{BlinkStyle::kTerminal, CursorStyle::kDevice};
constexpr PresentStyle kSoftStyle{BlinkStyle::kSoft, CursorStyle::kDevice};
constexpr PresentStyle kOffStyle{BlinkStyle::kOff, CursorStyle::kDevice};
constexpr PresentStyle kPageStyle{BlinkStyle::kSoft, CursorStyle::kDrawn};

TEST(SoftBlink, PhasesOfAQuarterSecondFromMidnight) {
  struct Case {
    Nanos t;  // console time
    bool shown;
    Nanos next_turn;
  };
  const Case cases[] = {
      {0ms, true, 250ms},
      {250ms - 1ns, true, 250ms},
      {250ms, false, 500ms},
      {500ms, true, 750ms},
      {999ms, false, 1s},
      {9h + 1s, true, 9h + 1250ms},
      {24h + 3750ms, false, 24h + 4s},  // the next day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkGlyphShown(c.t), c.shown) << c.t.count() << " ns";
    EXPECT_EQ(NextBlinkTurn(c.t), c.next_turn) << c.t.count() << " ns";
  }
}

// The reveal wakes at every change of the second: the blink turns there too,
// to shown, and three times more before the next one, each turn a change of
// phase. Across midnight as on any other second.
TEST(SoftBlink, FourTurnsASecondOneOnTheSecond) {
  for (Nanos second = 24h - 5s; second < 24h + 5s; second += 1s) {
    SCOPED_TRACE(testing::Message() << second.count() << " ns");
    ASSERT_EQ(NextBlinkTurn(second - 1ns), second);
    ASSERT_TRUE(BlinkGlyphShown(second));
    int turns = 0;
    for (Nanos t = second; t < second + 1s; t = NextBlinkTurn(t)) {
      ASSERT_NE(BlinkGlyphShown(NextBlinkTurn(t)), BlinkGlyphShown(t));
      ASSERT_EQ(BlinkGlyphShown(NextBlinkTurn(t) - 1ns), BlinkGlyphShown(t));
      ++turns;
    }
    EXPECT_EQ(turns, 4);
  }
}

TEST(DrawnCursor, PhasesOfAnEighthOfASecond) {
  EXPECT_TRUE(DrawnCursorShown(0ms));
  EXPECT_FALSE(DrawnCursorShown(125ms));
  EXPECT_TRUE(DrawnCursorShown(250ms));
  EXPECT_EQ(NextCursorTurn(0ms), 125ms);
  EXPECT_EQ(NextCursorTurn(125ms - 1ns), 125ms);
  EXPECT_EQ(NextCursorTurn(24h + 990ms), 24h + 1s);
}

TEST(Presentation, HowACellLooksByStyleAndTime) {
  struct Case {
    const char* what;
    PresentStyle style;
    std::uint8_t attr;
    bool cursor_here;
    Nanos t;
    bool glyph_shown;
    bool device_blinks;
    bool cursor_shown;
  };
  const Case cases[] = {
      // The terminal's own blink: steady glyph, drawn with its blink attribute.
      {"terminal blink, odd phase", kTerminalStyle, 0x8e, false, 250ms, true, true, false},
      {"terminal, no blink bit", kTerminalStyle, 0x0e, false, 250ms, true, false, false},
      // The soft blink hides the glyph in odd phases, only where the bit is set.
      {"soft, even phase", kSoftStyle, 0x8e, false, 0ms, true, false, false},
      {"soft, odd phase", kSoftStyle, 0x8e, false, 250ms, false, false, false},
      {"soft, no blink bit", kSoftStyle, 0x0e, false, 250ms, true, false, false},
      {"off", kOffStyle, 0x8e, false, 250ms, true, false, false},
      // The device's cursor is not part of a cell; a drawn one turns.
      {"device cursor", kTerminalStyle, 0x07, true, 0ms, true, false, false},
      {"drawn cursor, shown", kPageStyle, 0x07, true, 0ms, true, false, true},
      {"drawn cursor, hidden phase", kPageStyle, 0x07, true, 125ms, true, false, false},
      {"drawn cursor on a blinking cell", kPageStyle, 0x8e, true, 250ms, false, false, true},
  };
  for (const Case& c : cases) {
    ScreenCells cells{};
    cells[CellIndex(3, 4)] = Cell{'A', c.attr};
    const CursorPlace cursor{c.cursor_here ? 3 : 1, c.cursor_here ? 4 : 1, true};
    const CellLook look = Presentation(c.style).LookAt(cells, CellIndex(3, 4), cursor, c.t);
    EXPECT_EQ(look.cell, (Cell{'A', c.attr})) << c.what;
    EXPECT_EQ(look.glyph_shown, c.glyph_shown) << c.what;
    EXPECT_EQ(look.device_blinks, c.device_blinks) << c.what;
    EXPECT_EQ(look.cursor_shown, c.cursor_shown) << c.what;
  }
}

// The screen the tests present, with what changed as a list of cells.
class PresentationTest : public testing::Test {
 protected:
  using Cells = std::vector<std::pair<int, int>>;  // (row, col) of each

  // Presents the frame at `t`: the cells of the update, in order, and in
  // `presented` whether there was anything to present.
  Cells At(Nanos t, bool* presented = nullptr) {
    update.cells.clear();
    const bool changed = presentation.Update(Frame{cells, generation, cursor}, t, update);
    if (presented) *presented = changed;
    Cells changes;
    for (const CellChange& change : update.cells)
      changes.emplace_back(change.index / kCols + 1, change.index % kCols + 1);
    return changes;
  }
  void Put(int row, int col, std::uint8_t attr) {
    cells[CellIndex(row, col)] = Cell{'X', attr};
    ++generation;
  }

  Presentation presentation{kPageStyle};
  ScreenCells cells{};
  std::uint64_t generation = 1;
  CursorPlace cursor{};
  FrameUpdate update;
};

TEST_F(PresentationTest, AnUpdateHoldsOnlyWhatChanged) {
  EXPECT_EQ(At(0ms).size(), std::size_t{kCellCount}) << "the first frame is every cell";
  EXPECT_TRUE(update.all);
  bool presented = true;
  EXPECT_EQ(At(10ms, &presented), Cells{});
  EXPECT_FALSE(presented) << "nothing changed";
  Put(5, 7, 0x1f);
  EXPECT_EQ(At(20ms), (Cells{{5, 7}}));
  EXPECT_FALSE(update.all);
  // A blink turn: only the blinking cells, hidden.
  Put(2, 2, 0x8e);
  Put(9, 9, 0x8e);
  EXPECT_EQ(At(30ms), (Cells{{2, 2}, {9, 9}}));
  EXPECT_EQ(At(250ms), (Cells{{2, 2}, {9, 9}}));
  EXPECT_FALSE(update.cells[0].look.glyph_shown);
  EXPECT_EQ(At(400ms), Cells{}) << "the same phase";
  // The drawn cursor: its cell, each turn, and both cells when it moves.
  cursor = {4, 4, true};
  EXPECT_EQ(At(500ms), (Cells{{2, 2}, {4, 4}, {9, 9}}));
  EXPECT_TRUE(update.cells[1].look.cursor_shown);
  EXPECT_EQ(At(625ms), (Cells{{4, 4}}));
  cursor.col = 5;
  EXPECT_EQ(At(625ms, &presented), Cells{}) << "moved in its hidden phase: no cell looks other";
  EXPECT_TRUE(presented);
  EXPECT_EQ(At(750ms), (Cells{{2, 2}, {4, 5}, {9, 9}}));
  // A device that lost its screen gets everything.
  presentation.Invalidate();
  EXPECT_EQ(At(750ms).size(), std::size_t{kCellCount});
  EXPECT_TRUE(update.all);
}

TEST_F(PresentationTest, ADeviceThatBlinksAndShowsItsCursorItselfOnlySeesChanges) {
  presentation = Presentation(kTerminalStyle);
  Put(2, 2, 0x8e);
  At(0ms);
  bool presented = true;
  EXPECT_EQ(At(250ms, &presented), Cells{});
  EXPECT_FALSE(presented) << "the terminal blinks by itself";
  cursor = {7, 8, true};
  EXPECT_EQ(At(250ms, &presented), Cells{});
  EXPECT_TRUE(presented) << "the cursor moved";
  EXPECT_EQ(update.cursor, (CursorPlace{7, 8, true}));
}

TEST_F(PresentationTest, TheNextChangeIsTheNextTurnOfWhatTurns) {
  struct Case {
    const char* what;
    PresentStyle style;
    bool blinking;
    bool cursor;
    Nanos t;
    std::optional<Nanos> next;
  };
  const Case cases[] = {
      {"nothing turns", kPageStyle, false, false, 100ms, std::nullopt},
      {"soft blink", kSoftStyle, true, false, 100ms, 250ms},
      {"soft blink, on a turn", kSoftStyle, true, false, 250ms, 500ms},
      {"the terminal blinks", kTerminalStyle, true, true, 100ms, std::nullopt},
      {"blink off", kOffStyle, true, false, 100ms, std::nullopt},
      {"a drawn cursor", kPageStyle, false, true, 100ms, 125ms},
      {"both", kPageStyle, true, true, 130ms, 250ms},
  };
  for (const Case& c : cases) {
    presentation = Presentation(c.style);
    cells = {};
    if (c.blinking) Put(1, 1, 0x8e);
    cursor = {10, 10, c.cursor};
    At(c.t);
    EXPECT_EQ(presentation.NextChange(c.t), c.next) << c.what;
  }
}

// A program waiting for a key that comes after a second: on each style, the
// times its waits asked to wake at (for the turns; none: only for a key), and
// whether the blinking cell and the cursor's cell looked as they should in
// between (the test's own looks at 130 and 300 ms wake the waits too, so
// the same time may be asked twice).
TEST(PresentedWhileWaiting, EachStyleWakesForItsOwnTurnsOnly) {
  struct Case {
    const char* what;
    PresentStyle style;
    std::vector<std::optional<Nanos>> wakes;  // after 12 h
    bool hidden_at_300ms;
    bool cursor_at_130ms;
  };
  const Case cases[] = {
      {"the terminal blinks", kTerminalStyle, {std::nullopt}, false, false},
      {"blink off", kOffStyle, {std::nullopt}, false, false},
      {"soft blink", kSoftStyle, {250ms, 500ms, 750ms, 1s}, true, false},
      {"the page", kPageStyle, {125ms, 250ms, 375ms, 500ms, 625ms, 750ms, 875ms, 1s}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualConsole vc(12h, false, c.style);
    SetColor(30, 0);  // blinking yellow
    MoveCursor(1, 1);
    PrintText("*");
    MoveCursor(3, 3, true);
    bool hidden = false;
    bool cursor_shown = true;
    vc.terminal.At(12h + 130ms, [&] { cursor_shown = vc.terminal.ShownLook(3, 3).cursor_shown; });
    vc.terminal.At(12h + 300ms, [&] { hidden = !vc.terminal.ShownLook(1, 1).glyph_shown; });
    vc.terminal.TypeAt(12h + 1s, "k");
    while (ReadKey().empty()) {
    }
    std::vector<std::optional<Nanos>> wakes;
    for (const auto& deadline : vc.terminal.WaitDeadlines()) {
      const auto wake = deadline ? std::optional(*deadline - 12h) : std::nullopt;
      if (wakes.empty() || wakes.back() != wake) wakes.push_back(wake);
    }
    EXPECT_EQ(wakes, c.wakes);
    EXPECT_EQ(hidden, c.hidden_at_300ms);
    EXPECT_EQ(cursor_shown, c.cursor_at_130ms);
    // The turn on the second goes out with what the program draws after the key.
    EXPECT_FALSE(vc.terminal.ShownLook(1, 1).glyph_shown && hidden);
    ReadKey();
    EXPECT_TRUE(vc.terminal.ShownLook(1, 1).glyph_shown) << "shown again on the second";
  }
}

// A program that waits for a key after the script's last step is told so:
// at once where nothing turns, and after an hour of turns where they wake it.
TEST(PresentedWhileWaiting, AWaitAfterTheScriptEndsIsTheScriptsEnd) {
  struct Case {
    const char* what;
    PresentStyle style;
    Nanos ended_at;
  };
  const Case cases[] = {
      {"the terminal blinks", kTerminalStyle, 12h + 1s},
      {"the page", kPageStyle, 13h + 1s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualConsole vc(12h, false, c.style);
    MoveCursor(3, 3, true);
    vc.terminal.TypeAt(12h + 1s, "k");
    while (ReadKey().empty()) {
    }
    EXPECT_THROW(
        {
          while (ReadKey().empty()) {
          }
        },
        ScriptEnded);
    EXPECT_EQ(vc.clock.Now(), c.ended_at);
  }
}

}  // namespace
}  // namespace console
