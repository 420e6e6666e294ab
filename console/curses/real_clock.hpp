// Console time on the real machine: the local time of day when the console
// opened, moved on by the monotonic clock, standing still while frozen.
#pragma once

#include <ctime>
#include <optional>

#include "console/devices.hpp"

namespace console {

class RealClock final : public TimeSource {
 public:
  // Reads of CLOCK_MONOTONIC, as a duration since its epoch.
  using MonotonicReader = Nanos (*)();
  static Nanos ReadMonotonic();
  // Nanoseconds since the local midnight, read from the wall clock.
  static Nanos ReadTimeOfDay();

  // Starts at the local time of day now.
  RealClock() : RealClock(ReadTimeOfDay(), ReadMonotonic) {}
  // Starts at `time_of_day`, moved on by `monotonic` (a seam for tests).
  RealClock(Nanos time_of_day, MonotonicReader monotonic);

  Nanos Now() const override;

  // While frozen (a suspension, a window too small) console time stands
  // still. Freezes nest: time moves again after as many Thaws.
  void Freeze();
  void Thaw();
  bool Frozen() const { return freezes_ > 0; }

  // The CLOCK_MONOTONIC reading at which console time reaches `t` (in the
  // past for a time already past); none while frozen, as a frozen clock
  // reaches nothing.
  std::optional<Nanos> MonotonicAt(Nanos t) const;

 private:
  Nanos Elapsed(Nanos monotonic) const;

  MonotonicReader monotonic_;
  Nanos start_of_day_;
  Nanos start_monotonic_;
  Nanos frozen_total_{0};
  Nanos frozen_since_{0};
  int freezes_ = 0;
};

// A CLOCK_MONOTONIC reading as a timespec, and back.
timespec ToTimespec(Nanos monotonic);
Nanos FromTimespec(const timespec& ts);

}  // namespace console
