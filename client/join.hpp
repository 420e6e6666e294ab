// The terminal's thin screen in a room: `lettervloed --join CODE`. It shows
// the room's frames on the curses terminal with the console's own
// presentation (its own blink and cursor), plays the room's tones on its
// own sound, and sends its keys to the seat it holds.
#pragma once

#include <string>

#include "console/curses/curses_terminal.hpp"

namespace client {

struct JoinPlan {
  std::string code;    // as typed
  std::string server;  // a NATS URL; empty: the default, on this machine
  console::CursesOptions terminal;
  bool silent = false;
};

// Joins, plays until the room ends, the link is lost or Ctrl-C, and gives
// the exit status. What the room says at its end is printed after the
// terminal is handed back.
int RunJoin(JoinPlan plan);

// Opens a room (its code in `plan` is not used), prints its code and the
// page's link, and joins it in seat 1.
int RunOpen(JoinPlan plan);

}  // namespace client
