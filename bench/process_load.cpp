#include "bench/process_load.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace bench {

ProcSample SampleProcess(pid_t pid) {
  ProcSample sample{Steady::now(), {}};
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator(Format("/proc/%d/task", pid), error)) {
    ThreadSample thread;
    std::ifstream schedstat(task.path() / "schedstat");
    schedstat >> thread.cpu_ns;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      unsigned long long count = 0;
      if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %llu", &count) == 1 ||
          std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %llu", &count) == 1) {
        thread.switches += count;
      }
    }
    sample.threads[task.path().filename().string()] = thread;
  }
  return sample;
}

Load LoadBetween(const ProcSample& from, const ProcSample& to) {
  const double seconds = Secs(to.at - from.at).count();
  std::uint64_t cpu_ns = 0;
  std::uint64_t switches = 0;
  for (const auto& [tid, end] : to.threads) {
    const auto start = from.threads.find(tid);
    const ThreadSample begin = start == from.threads.end() ? ThreadSample{} : start->second;
    cpu_ns += end.cpu_ns - std::min(end.cpu_ns, begin.cpu_ns);
    switches += end.switches - std::min(end.switches, begin.switches);
  }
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
