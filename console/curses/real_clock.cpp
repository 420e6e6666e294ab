/*
 * Turns readings of the system's clocks into Nanos, and Nanos into the timespec that WakeTimer
 * arms its timer with.
 */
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
  // 13:05:02 local gives 47,102 seconds; the part below a second is added from `ts`, as tm has no
  // field for it.
  const auto seconds = std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
                       std::chrono::seconds(local.tm_sec);
  return seconds + Nanos(ts.tv_nsec);
}

timespec ToTimespec(Nanos monotonic) {
  // Floor, not truncation, keeps tv_nsec within 0..999,999,999 for negative times too: -0.3 s
  // becomes -1 s and 700,000,000 ns.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(monotonic);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>((monotonic - seconds).count())};
}

Nanos FromTimespec(const timespec& ts) {
  return std::chrono::seconds(ts.tv_sec) + Nanos(ts.tv_nsec);
}

}  // namespace console
