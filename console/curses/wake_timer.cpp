/*
 * Wraps one kernel timer and remembers its last setting in `armed_`, so that repeated waits for
 * the same deadline skip the system call.
 */
#include "console/curses/wake_timer.hpp"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/curses/curses_terminal.hpp"
#include "console/curses/real_clock.hpp"

namespace console {

WakeTimer::WakeTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
  if (fd_ < 0) throw TerminalUnavailable(std::string("no timer: ") + std::strerror(errno));
}

WakeTimer::~WakeTimer() {
  close(fd_);
}

void WakeTimer::Set(std::optional<Nanos> at) {
  // After WentOff `armed_` matches neither an empty `at` nor a deadline, so even an unchanged one
  // is set again.
  if (at == armed_) return;
  itimerspec spec{};
  // An all-zero time would disarm it.
  if (at) spec.it_value = ToTimespec(std::max(*at, Nanos(1)));
  timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
  armed_ = at;
}

}  // namespace console
