// Waiting for what other threads do in their own time.
#pragma once

#include <chrono>
#include <thread>

namespace support {

// Polls `condition` every millisecond until it holds, within a generous
// bound: false if it never does.
template <typename Condition>
bool Eventually(Condition condition) {
  using namespace std::chrono_literals;
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace support
