// How a fuzzer stops the run on a fault it finds: the fault on stderr, then
// abort, so that libFuzzer keeps the input that made it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace fuzz
