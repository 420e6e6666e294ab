// Console time in the browser: the local time of day when the page started,
// moved on by the page's monotonic clock (performance.now()) only while the
// page is shown, so a turn is not lost to a tab switch.
#pragma once

#include "console/stoppable_clock.hpp"

namespace console {

class PageClock final : public StoppableClock {
 public:
  // Starts at `time_of_day`, running, moved on by `monotonic`.
  PageClock(Nanos time_of_day, MonotonicReader monotonic)
      : StoppableClock(time_of_day, monotonic) {}

  // While stopped (the page hidden) console time stands still.
  void SetRunning(bool running) {
    if (running == Running()) return;
    running ? Thaw() : Freeze();
  }
  bool Running() const { return !Frozen(); }
};

}  // namespace console
