/*
 * Console time is the starting time of day plus the monotonic time passed since then, less all
 * time spent frozen; MonotonicAt turns the same sum round to find the reading.
 */
#include "console/stoppable_clock.hpp"

namespace console {

StoppableClock::StoppableClock(Nanos time_of_day, MonotonicReader monotonic)
    : monotonic_(monotonic), start_of_day_(time_of_day), start_monotonic_(monotonic()) {}

Nanos StoppableClock::Elapsed(Nanos monotonic) const {
  const Nanos frozen_now = Frozen() ? monotonic - frozen_since_ : Nanos(0);
  return monotonic - start_monotonic_ - frozen_total_ - frozen_now;
}

Nanos StoppableClock::Now() const {
  return start_of_day_ + Elapsed(monotonic_());
}

void StoppableClock::Freeze() {
  // Nested calls keep the first start, so the whole stretch counts once.
  if (freezes_++ == 0) frozen_since_ = monotonic_();
}

void StoppableClock::Thaw() {
  if (freezes_ == 0) return;
  if (--freezes_ == 0) frozen_total_ += monotonic_() - frozen_since_;
}

std::optional<Nanos> StoppableClock::MonotonicAt(Nanos t) const {
  if (Frozen()) return std::nullopt;
  return start_monotonic_ + frozen_total_ + (t - start_of_day_);
}

}  // namespace console
