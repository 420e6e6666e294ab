/*
 * Counts console time as the start time plus the time spent running, summed over finished
 * stretches and the current one, and turns a console time back into a monotonic reading.
 */
#include "console/web/page_clock.hpp"

namespace console {

PageClock::PageClock(Nanos time_of_day, MonotonicReader monotonic)
    : monotonic_(monotonic), start_of_day_(time_of_day), running_since_(monotonic()) {}

Nanos PageClock::Now() const {
  const Nanos running = running_ ? monotonic_() - running_since_ : Nanos(0);
  return start_of_day_ + run_before_ + running;
}

void PageClock::SetRunning(bool running) {
  if (running == running_) return;
  const Nanos now = monotonic_();
  if (running) {
    running_since_ = now;
  } else {
    // Banks the finished stretch; the stopped time after it is never added.
    run_before_ += now - running_since_;
  }
  running_ = running;
}

std::optional<Nanos> PageClock::MonotonicAt(Nanos t) const {
  if (!running_) return std::nullopt;
  return running_since_ + (t - start_of_day_ - run_before_);
}

}  // namespace console
