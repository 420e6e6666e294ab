// Console time in the browser: the local time of day when the page started,
// moved on by the page's monotonic clock (performance.now()) only while the
// page is shown, so a turn is not lost to a tab switch.
#pragma once

#include <optional>

#include "console/devices.hpp"

namespace console {

class PageClock final : public TimeSource {
 public:
  using MonotonicReader = Nanos (*)();

  // Starts at `time_of_day`, running, moved on by `monotonic`.
  PageClock(Nanos time_of_day, MonotonicReader monotonic);

  Nanos Now() const override;

  // While stopped (the page hidden) console time stands still.
  void SetRunning(bool running);
  bool Running() const { return running_; }

  // The monotonic reading at which console time reaches `t`; none while
  // stopped, as a clock that stands still reaches nothing.
  std::optional<Nanos> MonotonicAt(Nanos t) const;

 private:
  MonotonicReader monotonic_;
  Nanos start_of_day_;
  Nanos run_before_{0};  // console time run up to the last stop
  Nanos running_since_;  // the monotonic reading when it last started
  bool running_ = true;
};

}  // namespace console
