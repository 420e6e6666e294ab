// A process's threads as the kernel counts them, from /proc/PID/task: for
// the tests that check what the sound's threads do and for the benchmarks
// that measure what they cost.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace support {

struct ThreadStat {
  std::string name;                   // comm: as set with pthread_setname_np
  char state = '?';                   // R running, S sleeping, ...
  std::uint64_t cpu_ns = 0;           // schedstat: time spent on a CPU
  std::uint64_t switches = 0;         // voluntary + nonvoluntary context switches
  std::uint64_t blocked_signals = 0;  // SigBlk: bit N-1 for signal N
};

// The ids of the threads of `pid` now.
std::set<pid_t> ThreadIds(pid_t pid);

// Nothing once the thread has ended.
std::optional<ThreadStat> ReadThread(pid_t pid, pid_t tid);

// Every thread of `pid` by id; a thread that ends while they are read is
// left out.
std::map<pid_t, ThreadStat> ReadThreads(pid_t pid);

// The processes whose parent is `parent` now.
std::vector<pid_t> ChildrenOf(pid_t parent);

// The system call the thread is blocked in, or -1 while it runs (or once it
// has ended).
long BlockedIn(pid_t pid, pid_t tid);

}  // namespace support
