#include "console/curses/real_clock.hpp"

namespace console {

Nanos RealClock::ReadMonotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return FromTimespec(ts);
}

Nanos RealClock::ReadTimeOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  const auto seconds = std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
                       std::chrono::seconds(local.tm_sec);
  return seconds + Nanos(ts.tv_nsec);
}

RealClock::RealClock(Nanos time_of_day, MonotonicReader monotonic)
    : monotonic_(monotonic), start_of_day_(time_of_day), start_monotonic_(monotonic()) {}

Nanos RealClock::Elapsed(Nanos monotonic) const {
  const Nanos frozen_now = Frozen() ? monotonic - frozen_since_ : Nanos(0);
  return monotonic - start_monotonic_ - frozen_total_ - frozen_now;
}

Nanos RealClock::Now() const {
  return start_of_day_ + Elapsed(monotonic_());
}

void RealClock::Freeze() {
  if (freezes_++ == 0) frozen_since_ = monotonic_();
}

void RealClock::Thaw() {
  if (freezes_ == 0) return;
  if (--freezes_ == 0) frozen_total_ += monotonic_() - frozen_since_;
}

std::optional<Nanos> RealClock::MonotonicAt(Nanos t) const {
  if (Frozen()) return std::nullopt;
  return start_monotonic_ + frozen_total_ + (t - start_of_day_);
}

timespec ToTimespec(Nanos monotonic) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(monotonic);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>((monotonic - seconds).count())};
}

Nanos FromTimespec(const timespec& ts) {
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

}  // namespace console
