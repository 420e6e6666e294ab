// Console time on a device: the local time of day when the console opened,
// moved on by a monotonic clock, standing still while frozen (a suspended
// program, a window too small, a hidden page).
#pragma once

#include <optional>

#include "console/devices.hpp"

namespace console {

class StoppableClock : public TimeSource {
 public:
  // Reads of the device's monotonic clock, as a duration since its epoch.
  using MonotonicReader = Nanos (*)();

  // Starts at `time_of_day`, moved on by `monotonic`.
  StoppableClock(Nanos time_of_day, MonotonicReader monotonic);

  Nanos Now() const override;

  // While frozen console time stands still. Freezes nest: time moves again
  // after as many Thaws.
  void Freeze();
  void Thaw();
  bool Frozen() const { return freezes_ > 0; }

  // The monotonic reading at which console time reaches `t` (in the past for
  // a time already past); none while frozen, as a frozen clock reaches nothing.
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

}  // namespace console
