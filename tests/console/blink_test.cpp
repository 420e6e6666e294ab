// How the real terminal blinks: the choice by terminal type, and the soft
// blink's phases on the monotonic clock.
#include <gtest/gtest.h>

#include "curses_terminal.hpp"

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

TEST(SoftBlink, PhasesTurnEvery266msFromTheClocksEpoch) {
  struct Case {
    Nanos monotonic;
    bool shown;
    Nanos next_turn;
  };
  const Case cases[] = {
      {0ms, true, 266ms},
      {266ms - 1ns, true, 266ms},
      {266ms, false, 532ms},
      {531ms, false, 532ms},
      {532ms, true, 798ms},
      // Where the monotonic clock stands after a day and more of uptime.
      {5000s, true, 5000002ms},
      {5000002ms, false, 5000268ms},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkGlyphShown(c.monotonic), c.shown) << c.monotonic.count() << " ns";
    EXPECT_EQ(NextBlinkTurn(c.monotonic), c.next_turn) << c.monotonic.count() << " ns";
  }
}

// Waking at each turn sees the other phase, so a wait that sleeps until the
// next turn redraws the blinking cells every time it wakes, and never sooner.
TEST(SoftBlink, EachTurnChangesThePhase) {
  Nanos t = 86400s + 17ms;
  int turns = 0;
  for (const Nanos end = t + 10s; t < end; ++turns) {
    const Nanos turn = NextBlinkTurn(t);
    ASSERT_GT(turn, t);
    ASSERT_LE(turn - t, kBlinkPhase);
    ASSERT_EQ(BlinkGlyphShown(turn - 1ns), BlinkGlyphShown(t));
    ASSERT_NE(BlinkGlyphShown(turn), BlinkGlyphShown(t));
    t = turn;
  }
  // About twice a second on and off.
  EXPECT_EQ(turns, 38);
}

}  // namespace
}  // namespace console
