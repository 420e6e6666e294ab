/*
 * Runs the program inside one try block whose handlers each close the terminal before they stop
 * the sound, and only then end by signal, return a status or print.
 */
#include "console/curses/hand_back.hpp"

#include <cstdio>
#include <exception>

#include "console/console.hpp"
#include "console/curses/signal_scope.hpp"

namespace console {

int RunHandingBack(const char* name, Terminal& terminal, AudioSink& sink,
                   const std::function<int()>& program) {
  const auto hand_back = [&] {
    terminal.Close();
    sink.Stop();
  };
  try {
    return program();
  } catch (const ProgramExit& exit) {
    hand_back();
    // DieBy never returns, so `status` counts only when `signal` is 0.
    if (exit.signal != 0) DieBy(exit.signal);
    return exit.status;
  } catch (const std::exception& failure) {
    hand_back();
    std::fprintf(stderr, "%s: %s\n", name, failure.what());
  } catch (...) {
    hand_back();
    std::fprintf(stderr, "%s: an unknown error ended the program\n", name);
  }
  return 1;
}

}  // namespace console
