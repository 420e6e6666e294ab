// A rate: this many at once, and this many more each second. Pure: the
// time is passed in; the caller serializes the calls.
#pragma once

#include <algorithm>
#include <chrono>

#include "console/clock.hpp"

namespace room {

class TokenBucket {
 public:
  TokenBucket(int burst, int per_second) : burst_(burst), per_second_(per_second), left_(burst) {}

  // How many of `count` the rate lets through at `now`.
  int Take(int count, console::Nanos now) {
    const double seconds = std::chrono::duration<double>(now - at_).count();
    left_ = std::min<double>(burst_, left_ + std::max(0.0, seconds) * per_second_);
    at_ = now;
    const int taken = std::min(count, static_cast<int>(left_));
    left_ -= taken;
    return taken;
  }

 private:
  int burst_;
  int per_second_;
  double left_;
  console::Nanos at_{};
};

}  // namespace room
