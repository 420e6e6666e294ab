// The real terminal: the console's screen on ncursesw, keys from the
// terminal's input, waits that sleep in the kernel, and the signals that
// suspend, resize or end the program.
#pragma once

#include <memory>
#include <stdexcept>

#include "console/curses/real_clock.hpp"
#include "console/devices.hpp"

namespace console {

// The program cannot run on this terminal (input or output is not a
// terminal, TERM is unknown or cannot position the cursor). `what()` says
// why, in one line; the main program prints it and ends with status 1.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr Nanos kDefaultEscDelay = std::chrono::milliseconds(25);

struct CursesOptions {
  bool monochrome = false;             // draw the monochrome way even where there are colours
  bool ascii_lines = false;            // ASCII stand-ins for the line and shade glyphs
  Nanos esc_delay = kDefaultEscDelay;  // Esc waits this long for a sequence
  BlinkStyle blink = BlinkStyle::kTerminal;
  // When not -1: a descriptor that, readable, ends a wait as a key would
  // (a thin client's messages from the room); its reader empties it.
  int wake_fd = -1;
};

// The Esc delay that ESCDELAY (milliseconds, or null when not set) asks for;
// 25 ms when it is not set or not a number of 0..10000.
Nanos EscDelayFrom(const char* escdelay);

// The blink for terminal type `term` (TERM, or null when not set): soft where
// the terminal is known not to blink (kitty and Alacritty draw blinking text
// steady, the Linux console shows it on a bright background), else the
// terminal's own.
BlinkStyle BlinkStyleFor(const char* term);

class CursesTerminal final : public Terminal {
 public:
  // The clock stands still while the program is suspended or the window is
  // too small; it must outlive the terminal.
  CursesTerminal(RealClock& clock, const CursesOptions& options);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Throws TerminalUnavailable, with the terminal left as it was.
  void Open() override;
  // Hands the terminal back as Open found it; safe to call again.
  void Close() override;
  bool IsMonochrome() const override;
  PresentStyle Style() const override { return {options_.blink, CursorStyle::kDevice}; }
  void Present(const FrameUpdate& update) override;
  // These two throw ProgramExit when the input ends, the terminal hangs up
  // or a signal asks the program to stop.
  void PollKeys(KeyBuffer& keys) override;
  Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) override;

 private:
  struct State;
  RealClock& clock_;
  CursesOptions options_;
  std::unique_ptr<State> state_;  // while open
};

}  // namespace console
