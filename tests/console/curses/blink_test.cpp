// How the real terminal blinks: the choice by terminal type.
#include <gtest/gtest.h>

#include "console/curses/curses_terminal.hpp"

namespace console {
namespace {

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

}  // namespace
}  // namespace console
