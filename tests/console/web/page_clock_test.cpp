#include "console/web/page_clock.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

using namespace std::chrono_literals;

// The page's performance.now(), moved by the test.
Nanos monotonic_now{0};
Nanos ReadTestMonotonic() {
  return monotonic_now;
}

TEST(PageClock, StandsStillWhileStopped) {
  monotonic_now = 5s;
  PageClock clock(10h, ReadTestMonotonic);
  EXPECT_EQ(clock.Now(), 10h);
  monotonic_now = 7s;
  EXPECT_EQ(clock.Now(), 10h + 2s);
  clock.SetRunning(false);
  monotonic_now = 60s;
  EXPECT_EQ(clock.Now(), 10h + 2s);
  EXPECT_EQ(clock.MonotonicAt(10h + 3s), std::nullopt);
  clock.SetRunning(true);
  EXPECT_EQ(clock.Now(), 10h + 2s);
  monotonic_now = 61s;
  EXPECT_EQ(clock.Now(), 10h + 3s);
  // A second stop in a row changes nothing.
  clock.SetRunning(false);
  clock.SetRunning(false);
  monotonic_now = 90s;
  clock.SetRunning(true);
  EXPECT_EQ(clock.Now(), 10h + 3s);
}

TEST(PageClock, GivesTheMonotonicReadingOfAConsoleTime) {
  monotonic_now = 1s;
  PageClock clock(23h, ReadTestMonotonic);
  EXPECT_EQ(clock.MonotonicAt(23h + 500ms), 1500ms);
  clock.SetRunning(false);
  monotonic_now = 4s;
  clock.SetRunning(true);
  // Stopped for 3 s: everything later comes 3 s later.
  EXPECT_EQ(clock.MonotonicAt(23h + 500ms), 4500ms);
  EXPECT_EQ(clock.MonotonicAt(23h), 4s);
}

}  // namespace
}  // namespace console
