/*
 * Turns the text files under /proc into thread ids, per-thread figures and child processes.
 * ReadThreads lists the ids first and then reads each thread on its own. A thread may end between
 * those two steps, so ReadThread reports an unreadable or incomplete thread as nullopt and
 * ReadThreads drops it.
 */
#include "tests/support/proc_threads.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace support {
namespace {

std::filesystem::path TaskPath(pid_t pid) {
  return std::filesystem::path("/proc") / std::to_string(pid) / "task";
}

std::filesystem::path TaskPath(pid_t pid, pid_t tid) {
  return TaskPath(pid) / std::to_string(tid);
}

// "Name:\tvalue" lines of a status file: the value of `name`, if there.
std::optional<std::string> Field(std::string_view line, std::string_view name) {
  // The name must start the line and be followed directly by a colon, so "voluntary_ctxt_switches"
  // does not match the "nonvoluntary_ctxt_switches" line.
  if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':')
    return std::nullopt;
  line.remove_prefix(name.size() + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return std::string(line);
}

}  // namespace

std::set<pid_t> ThreadIds(pid_t pid) {
  std::set<pid_t> tids;
  std::error_code error;
  // With the error code passed, a task folder that cannot be opened yields an empty set instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(TaskPath(pid), error))
    tids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return tids;
}

std::optional<ThreadStat> ReadThread(pid_t pid, pid_t tid) {
  const std::filesystem::path task = TaskPath(pid, tid);
  ThreadStat stat;
  std::ifstream schedstat(task / "schedstat");
  std::ifstream status(task / "status");
  // The first number in schedstat is the CPU time in nanoseconds; the rest of that file is not
  // needed.
  if (!(schedstat >> stat.cpu_ns) || !status) return std::nullopt;
  int found = 0;
  for (std::string line; std::getline(status, line);) {
    if (auto value = Field(line, "Name")) {
      stat.name = *value;
      ++found;
    } else if (auto state = Field(line, "State")) {
      stat.state = state->empty() ? '?' : state->front();
      ++found;
    } else if (auto blocked = Field(line, "SigBlk")) {
      // The mask is hexadecimal without a prefix: 0000000000000200 has bit 9 set, which is signal
      // 10, SIGUSR1 on x86 Linux.
      stat.blocked_signals = std::stoull(*blocked, nullptr, 16);
      ++found;
    } else if (auto voluntary = Field(line, "voluntary_ctxt_switches")) {
      // Both switch counters add to the same total, yet each counts separately towards the five
      // lines required below.
      stat.switches += std::stoull(*voluntary);
      ++found;
    } else if (auto nonvoluntary = Field(line, "nonvoluntary_ctxt_switches")) {
      stat.switches += std::stoull(*nonvoluntary);
      ++found;
    }
  }
  // A thread that ended while its file was read gives a short one.
  if (found != 5) return std::nullopt;
  return stat;
}

std::map<pid_t, ThreadStat> ReadThreads(pid_t pid) {
  std::map<pid_t, ThreadStat> threads;
  for (const pid_t tid : ThreadIds(pid)) {
    if (auto stat = ReadThread(pid, tid)) threads.emplace(tid, std::move(*stat));
  }
  return threads;
}

long BlockedIn(pid_t pid, pid_t tid) {
  std::ifstream file(TaskPath(pid, tid) / "syscall");
  long call = -1;
  file >> call;
  return call;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    // Process folders have all-digit names; other entries of /proc, such as "meminfo", are passed
    // over.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...: the name may hold blanks, its ')' ends it.
    const std::size_t after = line.rfind(')');
    if (after == std::string::npos) continue;
    // For "42 (a) b) S 7 ..." the last ')' leaves " S 7 ...", so the state is S and the parent 7.
    // A process that vanished gives an empty line and was skipped above.
    std::istringstream rest(line.substr(after + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) children.push_back(std::stoi(pid));
  }
  return children;
}

}  // namespace support
