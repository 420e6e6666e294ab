// What the game's process uses, from /proc: CPU and wake-ups over a wait,
// and its peak memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "bench/basics.hpp"
#include "tests/support/proc_threads.hpp"

namespace bench {

// CPU time (schedstat, ns) and context switches (voluntary + nonvoluntary)
// of each thread, at one moment.
struct ProcSample {
  Steady::time_point at;
  std::map<pid_t, support::ThreadStat> threads;  // by task id
};

ProcSample SampleProcess(pid_t pid);

struct Load {
  double seconds = 0;
  double cpu_percent = 0;
  std::uint64_t wakeups = 0;
  std::optional<std::size_t> bytes;  // sent to the terminal meanwhile, where counted
  double WakeupsPerSecond() const { return static_cast<double>(wakeups) / seconds; }
};

// Threads come and go (the sound's keeper and SDL's own), so a load is summed
// over the threads alive at its end, each from its start or from when it was
// first seen; a thread that ended meanwhile is not counted.
Load LoadBetween(const ProcSample& from, const ProcSample& to);

// VmHWM, in KiB.
long PeakMemoryKb(pid_t pid);

}  // namespace bench
