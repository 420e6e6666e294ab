// The program's own output: the share lines whole, one a line, and a write
// that fails told on stderr with exit status 1, whatever the game's status.
#include "shell/standard_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace shell {
namespace {

const std::vector<std::string> kShared = {
    "Lettervloed spel 7QK2-9MXA | ingebouwde woorden | Speler 1: 12 (12 0 0 0 0 0 0 0 0 0)",
    "Lettervloed spel 7QK2-9MXA | ingebouwde woorden | Speler 1: 0 (0 0 0 0 0 0 0 0 0 0)",
};

TEST(StandardOutput, PrintsTheShareLinesOneALine) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  std::fflush(stdout);  // what this binary printed so far stays out of the pipe
  const int saved = dup(STDOUT_FILENO);
  dup2(pipe_fds[1], STDOUT_FILENO);
  const int status = PrintShareLines(kShared, 3);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(pipe_fds[1]);
  std::string printed;
  char buffer[512];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    printed.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  EXPECT_EQ(status, 3) << "the game's own status";
  EXPECT_EQ(printed, kShared[0] + "\n" + kShared[1] + "\n");
}

// Standard output made one that takes nothing, in the death test's child.
void MakeStandardOutput(support::Command::Output output) {
  // As a shell starts the program: SIGPIPE would end it.
  signal(SIGPIPE, SIG_DFL);
  int pipe_fds[2];
  switch (output) {
    case support::Command::Output::kPipe:
      break;
    case support::Command::Output::kFull:
      dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
      break;
    case support::Command::Output::kClosed:
      close(STDOUT_FILENO);
      break;
    case support::Command::Output::kNoReader:
      if (pipe(pipe_fds) != 0) std::abort();
      close(pipe_fds[0]);
      dup2(pipe_fds[1], STDOUT_FILENO);
      break;
  }
}

TEST(StandardOutputDeathTest, AShareLineNotWrittenIsAFailure) {
  for (const support::UnwritableOutput& o : support::kUnwritableOutputs) {
    EXPECT_EXIT(
        {
          MakeStandardOutput(o.output);
          std::exit(PrintShareLines(kShared, 0));
        },
        testing::ExitedWithCode(1), std::string("^lettervloed: write error: ") + o.reason + "\n$");
  }
}

}  // namespace
}  // namespace shell
