// The shipped page's monotonic clock: performance.now(), always. The test
// build links test_hooks.cpp in its place.
#include "console/web/web_terminal.hpp"

namespace console {

Nanos PageMonotonic() {
  return PerformanceNow();
}

bool PageTimeIsVirtual() {
  return false;
}

}  // namespace console
