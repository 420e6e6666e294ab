// The real clock's arithmetic, on a monotonic clock the test moves.
#include "console/curses/real_clock.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

using namespace std::chrono_literals;

Nanos g_monotonic{0};
Nanos FakeMonotonic() {
  return g_monotonic;
}

// Sets the monotonic clock before the clock under test reads it.
struct MonotonicAt5000s {
  MonotonicAt5000s() { g_monotonic = 5000s; }
};

class RealClockTest : public testing::Test, MonotonicAt5000s {
 protected:
  RealClock clock{9h, FakeMonotonic};  // opened at 09:00 local time
};

TEST_F(RealClockTest, CountsFromTheTimeOfDay) {
  EXPECT_EQ(clock.Now(), 9h);
  g_monotonic += 1500ms;
  EXPECT_EQ(clock.Now(), 9h + 1500ms);
  g_monotonic += 24h;  // past midnight the count goes on
  EXPECT_EQ(clock.Now(), 33h + 1500ms);
}

TEST_F(RealClockTest, StandsStillWhileFrozen) {
  g_monotonic += 2s;
  clock.Freeze();
  g_monotonic += 10s;
  EXPECT_TRUE(clock.Frozen());
  EXPECT_EQ(clock.Now(), 9h + 2s);
  clock.Thaw();
  EXPECT_FALSE(clock.Frozen());
  g_monotonic += 1s;
  EXPECT_EQ(clock.Now(), 9h + 3s);
}

TEST_F(RealClockTest, FreezesNest) {
  clock.Freeze();  // the window too small
  g_monotonic += 4s;
  clock.Freeze();  // and then Ctrl-Z
  g_monotonic += 4s;
  clock.Thaw();
  g_monotonic += 4s;
  EXPECT_TRUE(clock.Frozen());
  EXPECT_EQ(clock.Now(), 9h);
  clock.Thaw();
  clock.Thaw();  // one too many changes nothing
  g_monotonic += 1s;
  EXPECT_EQ(clock.Now(), 9h + 1s);
}

TEST_F(RealClockTest, DeadlinesOnTheMonotonicClock) {
  EXPECT_EQ(clock.MonotonicAt(9h + 250ms), 5000s + 250ms);
  EXPECT_EQ(clock.MonotonicAt(8h), 5000s - 1h);  // already past
  clock.Freeze();
  EXPECT_EQ(clock.MonotonicAt(9h + 1s), std::nullopt);
  g_monotonic += 30s;
  clock.Thaw();
  // The frozen half minute moves every deadline on by as much.
  EXPECT_EQ(clock.MonotonicAt(9h + 1s), 5031s);
  g_monotonic = *clock.MonotonicAt(9h + 1s);
  EXPECT_EQ(clock.Now(), 9h + 1s);
}

TEST(TimespecTest, RoundTrips) {
  const Nanos t = 123s + 456789ns;
  const timespec ts = ToTimespec(t);
  EXPECT_EQ(ts.tv_sec, 123);
  EXPECT_EQ(ts.tv_nsec, 456789);
  EXPECT_EQ(FromTimespec(ts), t);
}

TEST(RealClockTimeOfDayTest, ReadsWithinADay) {
  const Nanos time_of_day = RealClock::ReadTimeOfDay();
  EXPECT_GE(time_of_day, 0ns);
  EXPECT_LT(time_of_day, 24h + 1s);  // a leap second may read 23:59:60
}

}  // namespace
}  // namespace console
