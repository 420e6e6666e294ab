// How the real terminal blinks: the choice by terminal type, and the soft
// blink's phases on the monotonic clock.
#include <gtest/gtest.h>

#include "console/curses/curses_terminal.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

TEST(BlinkStyleFor, SoftWhereTheTerminalIsKnownNotToBlink) {
  struct Case {
    const char* term;
    BlinkStyle style;
  };
  const Case cases[] = {
      // kitty and Alacritty draw blinking text steady, whatever their entry's name.
      {"xterm-kitty", BlinkStyle::kSoft},
      {"kitty", BlinkStyle::kSoft},
      {"alacritty", BlinkStyle::kSoft},
      {"alacritty-direct", BlinkStyle::kSoft},
      // The Linux console shows blink as a bright background; only its own name.
      {"linux", BlinkStyle::kSoft},
      {"linux-16color", BlinkStyle::kTerminal},
      {"screen.linux", BlinkStyle::kTerminal},
      // Everything else blinks by itself.
      {"xterm-256color", BlinkStyle::kTerminal},
      {"tmux-256color", BlinkStyle::kTerminal},
      {"screen", BlinkStyle::kTerminal},
      {"vt100", BlinkStyle::kTerminal},
      {"", BlinkStyle::kTerminal},
      {nullptr, BlinkStyle::kTerminal},
  };
  for (const Case& c : cases) {
    const char* shown = c.term == nullptr ? "(not set)" : c.term;
    EXPECT_EQ(BlinkStyleFor(c.term), c.style) << shown;
  }
}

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

}  // namespace
}  // namespace console
