/*
 * Turns two per-thread samples of a process into its CPU use and context switches over the time
 * between them, and reads its peak resident memory from /proc.
 */
#include "bench/process_load.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

ProcSample SampleProcess(pid_t pid) {
  return {Steady::now(), support::ReadThreads(pid)};
}

Load LoadBetween(const ProcSample& from, const ProcSample& to) {
  static const support::ThreadStat kUnseen;  // a thread started meanwhile, from zero
  const double seconds = Secs(to.at - from.at).count();
  std::uint64_t cpu_ns = 0;
  std::uint64_t switches = 0;
  for (const auto& [tid, end] : to.threads) {
    const auto start = from.threads.find(tid);
    const support::ThreadStat& begin = start == from.threads.end() ? kUnseen : start->second;
    // Capped at zero, as the counters are unsigned: a begin of 900 and an end of 200 add nothing
    // instead of wrapping.
    cpu_ns += end.cpu_ns - std::min(end.cpu_ns, begin.cpu_ns);
    switches += end.switches - std::min(end.switches, begin.switches);
  }
  // For example, 20 ms of run time over 10 s gives 0.2 %.
  return {seconds, 100.0 * static_cast<double>(cpu_ns) / (seconds * 1e9), switches, std::nullopt};
}

long PeakMemoryKb(pid_t pid) {
  std::ifstream status(Format("/proc/%d/status", pid));
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb;
  }
  Fail("no VmHWM in /proc/PID/status");
}

}  // namespace bench
