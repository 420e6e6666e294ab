// The wait's timer: it goes off at its moment and quiets when set again.
#include "console/curses/wake_timer.hpp"

#include <poll.h>

#include <gtest/gtest.h>

#include "console/curses/real_clock.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

// Whether the timer's descriptor is readable within `wait_ms`.
bool Readable(const WakeTimer& timer, int wait_ms) {
  pollfd fd{timer.Fd(), POLLIN, 0};
  return poll(&fd, 1, wait_ms) == 1 && (fd.revents & POLLIN) != 0;
}

TEST(WakeTimer, GoesOffForAMomentPastAndQuietsWhenSetAgain) {
  WakeTimer timer;
  EXPECT_FALSE(Readable(timer, 0));  // never set: never goes off
  timer.Set(RealClock::ReadMonotonic() - 1s);
  EXPECT_TRUE(Readable(timer, 5000));
  timer.WentOff();
  timer.Set(std::nullopt);
  EXPECT_FALSE(Readable(timer, 0));
  timer.Set(Nanos(0));  // the earliest moment there is, not "disarmed"
  EXPECT_TRUE(Readable(timer, 5000));
  timer.WentOff();
  timer.Set(RealClock::ReadMonotonic() + 1h);
  EXPECT_FALSE(Readable(timer, 0));
}

}  // namespace
}  // namespace console
