// The wait's deadline. ppoll's own timeout is relative, and the kernel lets
// it run late by its timer slack, 0.1% of the time waited (a millisecond a
// second). An absolute CLOCK_MONOTONIC timerfd in the poll set goes off at
// its moment.
#pragma once

#include <optional>

#include "console/clock.hpp"

namespace console {

class WakeTimer {
 public:
  // Throws TerminalUnavailable when the system has no timer to give.
  WakeTimer();
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // The descriptor to poll: readable once the timer has gone off.
  int Fd() const { return fd_; }

  // Goes off at CLOCK_MONOTONIC reading `at` (at once for one past), or never
  // without one. A timer already set so, and not gone off, costs no call.
  void Set(std::optional<Nanos> at);

  // The descriptor stays readable until the next Set, which arms the timer
  // afresh (or disarms it) and so quiets it: no read needed.
  void WentOff() { armed_ = kGoneOff; }

 private:
  static constexpr Nanos kGoneOff = Nanos::min();  // no deadline is this

  int fd_;
  std::optional<Nanos> armed_;  // as the kernel has it
};

}  // namespace console
