#include "room/token_bucket.hpp"

#include <gtest/gtest.h>

namespace room {
namespace {

using namespace std::chrono_literals;

// A burst of 10, then 2 a second: the steps of one bucket, in order.
TEST(TokenBucket, TakesABurstThenItsRateAndNeverMoreThanTheBurst) {
  struct Step {
    console::Nanos at;
    int asked;
    int taken;
  };
  const Step steps[] = {
      {0s, 15, 10},    // the burst, no more
      {0s, 1, 0},      // nothing left
      {500ms, 5, 1},   // half a second: one
      {400ms, 1, 0},   // the clock going back gives nothing
      {1500ms, 3, 2},  // a second since the last take: two
      {60s, 100, 10},  // a long rest fills it to the burst only
      {60s, 1, 0},
  };
  TokenBucket bucket(10, 2);
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.at.count()) + " ns, " + std::to_string(step.asked));
    EXPECT_EQ(bucket.Take(step.asked, step.at), step.taken);
  }
}

}  // namespace
}  // namespace room
