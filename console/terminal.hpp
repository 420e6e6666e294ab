// The seam between the console and whatever shows the screen and delivers keys.
#pragma once

#include <optional>

#include "keys.hpp"
#include "screen_cells.hpp"
#include "time_source.hpp"

namespace console {

// What the terminal is asked to show: the cells and the cursor.
struct Frame {
  const ScreenCells& cells;
  int cursor_row;  // 1..25
  int cursor_col;  // 1..80
  bool cursor_visible;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Enters full-screen mode; Close hands the terminal back as it was.
  virtual void Open() = 0;
  virtual void Close() = 0;

  // True when the display shows attributes the monochrome way.
  virtual bool IsMonochrome() const = 0;

  // Shows the frame; sends only what changed since the last one.
  virtual void Present(const Frame& frame) = 0;

  // Moves the keys that have arrived into `keys`, without waiting.
  virtual void PollKeys(KeyBuffer& keys) = 0;

  // Sleeps until a key arrives or console time reaches `deadline`; without a
  // deadline, until a key arrives. May return early (a signal, a resize).
  virtual void WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline) = 0;
};

}  // namespace console

namespace console {

// Thrown from a wait when the program must end at once: the terminal hung
// up, its input ended, or a signal asked the program to stop. The main
// program catches it, restores the terminal and ends with `status`, or
// re-raises `signal` when it is not 0.
struct ProgramExit {
  int status = 1;
  int signal = 0;
};

}  // namespace console
