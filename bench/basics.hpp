// What every piece of the benchmark shares: its clocks, printf-style text and
// failing a run.
#pragma once

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using Wall = std::chrono::system_clock;
using Millis = std::chrono::duration<double, std::milli>;
using Secs = std::chrono::duration<double>;

inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Ends the run (or the part of it) that cannot go on; the report says why.
[[noreturn]] inline void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

}  // namespace bench
