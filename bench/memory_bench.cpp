// What the game's memory costs beside its floor, a bare full-screen ncursesw
// program: many copies of each at once, each on a pseudo-terminal of its own
// and showing its first screen, and per process the proportional set size
// (Pss: its own pages and its share of those it shares) and the peak
// resident set (VmHWM).
//
//   memory_bench [--games N] [--game PATH] [--bare PATH]
//
// The game runs with --silent, so the sound library is not loaded; N is 1000
// unless told. Both programs are found beside this one unless told.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/basics.hpp"
#include "tests/support/child_process.hpp"

namespace bench {
namespace {

// Output quiet this long on every terminal: each program shows its screen.
constexpr auto kQuiet = 300ms;
constexpr auto kStartLimit = 120s;

// A field of /proc/PID/`file` in kB ("Pss:", "VmHWM:").
long ProcKb(pid_t pid, const char* file, const std::string& field) {
  std::ifstream in(Format("/proc/%d/%s", pid, file));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  Fail(Format("no %s in /proc/%d/%s", field.c_str(), pid, file));
}

struct Many {
  double pss_kb = 0;  // the mean a process
  long peak_kb = 0;   // the median VmHWM
  long least_peak_kb = 0;
  std::size_t processes = 0;
};

// Reads every terminal until all have written and then been quiet together.
void AwaitScreens(const std::vector<std::unique_ptr<support::ChildProcess>>& children) {
  std::vector<pollfd> fds;
  for (const auto& child : children) fds.push_back({child->Terminal(), POLLIN, 0});
  std::vector<bool> wrote(children.size(), false);
  const Steady::time_point limit = Steady::now() + kStartLimit;
  Steady::time_point last = Steady::now();
  while (Steady::now() < limit) {
    const bool all = std::all_of(wrote.begin(), wrote.end(), [](bool w) { return w; });
    if (all && Steady::now() - last >= kQuiet) return;
    if (poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) Fail(Format("process %zu hung up before its screen", i + 1));
      wrote[i] = true;
      last = Steady::now();
    }
  }
  Fail("the screens did not all show within the time limit");
}

Many RunMany(const std::vector<std::string>& argv, std::size_t count) {
  std::vector<std::unique_ptr<support::ChildProcess>> children;
  for (std::size_t i = 0; i < count; ++i) {
    children.push_back(std::make_unique<support::ChildProcess>(
        support::Command{.argv = argv,
                         .unset_env = {"NO_COLOR", "COLUMNS", "LINES"},
                         .set_env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"},
                         .terminal = support::TerminalSize{25, 80}}));
    const int fd = children.back()->Terminal();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  AwaitScreens(children);
  Many many;
  many.processes = count;
  long pss_total = 0;
  std::vector<long> peaks;
  for (const auto& child : children) {
    pss_total += ProcKb(child->Pid(), "smaps_rollup", "Pss:");
    peaks.push_back(ProcKb(child->Pid(), "status", "VmHWM:"));
  }
  std::sort(peaks.begin(), peaks.end());
  many.pss_kb = static_cast<double>(pss_total) / static_cast<double>(count);
  many.peak_kb = peaks[peaks.size() / 2];
  many.least_peak_kb = peaks.front();
  for (const auto& child : children) {
    [[maybe_unused]] const ssize_t sent = write(child->Terminal(), "9", 1);
  }
  return many;  // the children still running are killed as they go
}

std::string Beside(const char* name) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / name;
}

// Room for a terminal and a few descriptors a process.
void RaiseFileLimit(std::size_t count) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, std::max<rlim_t>(limit.rlim_cur, 4 * count));
  setrlimit(RLIMIT_NOFILE, &limit);
}

const char kUsage[] =
    "Usage: memory_bench [--games N] [--game PATH] [--bare PATH]\n"
    "  --games N    processes of each at once (default 1000)\n"
    "  --game PATH  the game (default: lettervloed beside this program), run --silent\n"
    "  --bare PATH  the floor (default: bare_curses beside this program)\n";

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  std::size_t count = 1000;
  std::string game = Beside("lettervloed");
  std::string bare = Beside("bare_curses");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) {
      count = std::stoul(argv[++i]);
    } else if (arg == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else if (arg == "--bare" && i + 1 < argc) {
      bare = argv[++i];
    } else {
      std::fputs(kUsage, arg == "--help" ? stdout : stderr);
      return arg == "--help" ? 0 : 2;
    }
  }
  if (count == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  RaiseFileLimit(count);
  try {
    const Many floor = RunMany({bare}, count);
    const Many ours = RunMany({game, "--silent"}, count);
    std::printf(
        "Memory, %zu processes of each at once, each on an 80 x 25 pty at its first screen\n",
        count);
    std::printf("%-34s %14s %16s %16s\n", "program", "Pss a process", "VmHWM median",
                "VmHWM least");
    const auto row = [](const std::string& name, const Many& m) {
      std::printf("%-34s %11.1f kB %13ld kB %13ld kB\n", name.c_str(), m.pss_kb, m.peak_kb,
                  m.least_peak_kb);
    };
    row("bare ncursesw program (floor)", floor);
    row("lettervloed --silent", ours);
    std::printf("%-34s %+11.1f kB %+13ld kB  (x%.2f Pss, x%.2f VmHWM)\n", "above the floor",
                ours.pss_kb - floor.pss_kb, ours.peak_kb - floor.peak_kb,
                ours.pss_kb / floor.pss_kb,
                static_cast<double>(ours.peak_kb) / static_cast<double>(floor.peak_kb));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "memory_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
