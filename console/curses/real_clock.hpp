// Console time on the real machine: the local time of day when the console
// opened, moved on by CLOCK_MONOTONIC, standing still while frozen (a
// suspension, a window too small).
#pragma once

#include <ctime>

#include "console/stoppable_clock.hpp"

namespace console {

class RealClock final : public StoppableClock {
 public:
  // Reads of CLOCK_MONOTONIC, as a duration since its epoch.
  static Nanos ReadMonotonic();
  // Nanoseconds since the local midnight, read from the wall clock.
  static Nanos ReadTimeOfDay();

  // Starts at the local time of day now.
  RealClock() : RealClock(ReadTimeOfDay(), ReadMonotonic) {}
  // Starts at `time_of_day`, moved on by `monotonic` (a seam for tests).
  RealClock(Nanos time_of_day, MonotonicReader monotonic)
      : StoppableClock(time_of_day, monotonic) {}
};

// A CLOCK_MONOTONIC reading as a timespec, and back.
timespec ToTimespec(Nanos monotonic);
Nanos FromTimespec(const timespec& ts);

}  // namespace console
