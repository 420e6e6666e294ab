// What a word file costs: the time to read and fold a whole list, and the
// peak memory it adds to the game's word store over the built-in 360 words.
//
//   word_file_bench [FILE]     (default /usr/share/dict/nederlands)
//
// Memory is the peak resident set (ru_maxrss) of two children forked from
// here: one loads the built-in list, the other reads FILE and loads its
// words; then the same for the built game, `--words FILE --check` against
// `--words` of a one-word file. Time is ReadWordFile on a warm page cache,
// wall clock and this thread's CPU time, the best and the median of 20 runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "shell/word_file_io.hpp"

namespace {

// Peak resident set of a child that runs `work`, in kB. A child that fails
// ends the benchmark: its peak would be no figure of the work.
long ChildPeakKb(const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "word_file_bench: a measured child failed (wait status %d)\n", status);
    std::exit(1);
  }
  return usage.ru_maxrss;
}

// CPU time of this thread, in ms.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long ProgramPeakKb(const std::vector<std::string>& args) {
  return ChildPeakKb([&] {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/dict/nederlands";
  if (access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "word_file_bench: %s cannot be read (Debian: wdutch)\n", path.c_str());
    return 1;
  }

  // Memory first, while this process has touched little.
  const long built_in_kb = ChildPeakKb([] { game::LoadWordList(); });
  const long file_kb = ChildPeakKb([&] {
    game::WordFileContents contents = shell::ReadWordFile(path);
    game::LoadWordList(std::move(contents.letters));
  });
  const std::string one_word = "/tmp/word_file_bench-" + std::to_string(getpid());
  std::ofstream(one_word) << "zonnebloemen\n";
  const long game_one_kb = ProgramPeakKb({LETTERVLOED_BINARY_PATH, "--words", one_word, "--check"});
  const long game_file_kb = ProgramPeakKb({LETTERVLOED_BINARY_PATH, "--words", path, "--check"});
  std::remove(one_word.c_str());

  std::vector<double> ms;
  std::vector<double> cpu_ms;
  std::size_t words = 0;
  for (int run = 0; run < 21; ++run) {
    const double cpu_start = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    const game::WordFileContents contents = shell::ReadWordFile(path);
    const auto end = std::chrono::steady_clock::now();
    const double cpu_end = CpuMs();
    words = contents.WordCount();
    if (run == 0) continue;  // the page cache warms
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    cpu_ms.push_back(cpu_end - cpu_start);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu_ms.begin(), cpu_ms.end());

  std::printf("word file: %s, %zu usable words\n", path.c_str(), words);
  std::printf(
      "load time (20 runs): best %.1f ms, median %.1f ms; CPU best %.1f ms, median %.1f ms\n",
      ms.front(), ms[ms.size() / 2], cpu_ms.front(), cpu_ms[cpu_ms.size() / 2]);
  std::printf("peak memory, word store: built-in %ld kB, file %ld kB, +%ld kB\n", built_in_kb,
              file_kb, file_kb - built_in_kb);
  std::printf("peak memory, lettervloed --check: one word %ld kB, file %ld kB, +%ld kB\n",
              game_one_kb, game_file_kb, game_file_kb - game_one_kb);
  return 0;
}
