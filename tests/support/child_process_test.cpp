/*
 * Runs short real programs, most of them `sh -c` scripts, and compares their exit, output and
 * error with what is expected. Tests that need just the result go through RunChild. Those that
 * watch a live child hold a ChildProcess in an inner block, so that its destructor has run before
 * the closing checks. The signal and environment tests change state of the whole test process, and
 * undo it before they check anything.
 */
#include "tests/support/child_process.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace support {
namespace {

Command Shell(const std::string& script) {
  return Command{.argv = {"sh", "-c", script}};
}

TEST(ChildProcess, OnPipes) {
  // The 200000-byte inputs exceed the 64 KiB a Linux pipe holds by default, so feeding them takes
  // more than one filling of the pipe. With `true` as the reader the pipe breaks midway, and that
  // must neither end this process nor count as the child's failure.
  const struct {
    const char* what;
    Command command;
    ChildProcess::Ran ran;
  } cases[] = {
      {"output, error and status apart",
       Shell("printf out; printf err >&2; exit 3"),
       {{3, 0}, "out", "err"}},
      {"no input: /dev/null", Shell("wc -c"), {{0, 0}, "0\n", ""}},
      {"input, larger than a pipe holds",
       {.argv = {"wc", "-c"}, .input = std::string(200000, 'x')},
       {{0, 0}, "200000\n", ""}},
      {"input the child never reads",
       {.argv = {"true"}, .input = std::string(200000, 'x')},
       {{0, 0}, "", ""}},
      {"a signal", Shell("kill -TERM $$"), {{-1, SIGTERM}, "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildProcess::Ran ran = RunChild(c.command);
    EXPECT_EQ(ran.exit, c.ran.exit) << Describe(ran.exit);
    EXPECT_EQ(ran.out, c.ran.out);
    EXPECT_EQ(ran.err, c.ran.err);
  }
}

// Its standard output where no write can go: the write fails, or SIGPIPE
// (at its default in the child) ends it.
TEST(ChildProcess, OutputThatCannotBeWritten) {
  using Output = Command::Output;
  // A failed first echo still gives exit status 0, because the script's status is that of its last
  // echo, which succeeds on standard error. With no reader, echo is built into the shell, so
  // SIGPIPE ends the shell itself before the second echo and the error text stays empty.
  const struct {
    Output output;
    Exit exit;
    std::string err;
  } cases[] = {
      {Output::kFull, {0, 0}, "status 1\n"},
      {Output::kClosed, {0, 0}, "status 1\n"},
      {Output::kNoReader, {-1, SIGPIPE}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.output));
    Command command = Shell("echo x 2>/dev/null; echo status $? >&2");
    command.output = c.output;
    const ChildProcess::Ran ran = RunChild(command);
    EXPECT_EQ(ran.exit, c.exit) << Describe(ran.exit);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, c.err);
  }
}

// A child starts as a shell starts a command in the foreground, whatever
// this process ignores or blocks: as a background job, with SIGINT ignored.
TEST(ChildProcess, StartsWithEverySignalAtItsDefault) {
  // Ignored signals and the blocked mask both survive an exec, so one of each is set up here. If
  // either reached the child, its `kill` would have no effect and the shell would go on to `exit
  // 0`, giving {0, 0} instead of the signal.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction term_before {};
  sigaction(SIGTERM, &ignore, &term_before);
  sigset_t interrupt, mask_before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &mask_before);
  const Exit terminated = RunChild(Shell("kill -TERM $$; exit 0")).exit;
  const Exit interrupted = RunChild(Shell("kill -INT $$; exit 0")).exit;
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  sigaction(SIGTERM, &term_before, nullptr);
  EXPECT_EQ(terminated, (Exit{-1, SIGTERM})) << Describe(terminated);
  EXPECT_EQ(interrupted, (Exit{-1, SIGINT})) << Describe(interrupted);
}

TEST(ChildProcess, ChangesTheEnvironmentAsAsked) {
  setenv("CHILD_PROCESS_KEPT", "kept", 1);
  setenv("CHILD_PROCESS_GONE", "here", 1);
  setenv("CHILD_PROCESS_SET", "old", 1);
  // `${NAME-unset}` prints "unset" when the variable is absent, not when it is merely empty. The
  // count from grep must be 1: a new value added beside the old one would give 2.
  const ChildProcess::Ran ran = RunChild(
      {.argv = {"sh", "-c",
                "echo $CHILD_PROCESS_KEPT ${CHILD_PROCESS_GONE-unset} $CHILD_PROCESS_SET; env | "
                "grep -c CHILD_PROCESS_SET="},
       .unset_env = {"CHILD_PROCESS_GONE"},
       .set_env = {"CHILD_PROCESS_SET=new"}});
  for (const char* name : {"CHILD_PROCESS_KEPT", "CHILD_PROCESS_GONE", "CHILD_PROCESS_SET"}) {
    unsetenv(name);
  }
  EXPECT_EQ(ran.out, "kept unset new\n1\n");
}

TEST(ChildProcess, OnATerminalOfItsOwn) {
  // If any of the three streams were not a terminal, the `&&` chain would stop before `stty size`
  // and its line would be missing. Standard error shares the terminal, so "err" arrives in `out`.
  const ChildProcess::Ran ran =
      RunChild({.argv = {"sh", "-c",
                         "test -t 0 && test -t 1 && test -t 2 && stty size; "
                         "echo err >&2; exit 4"},
                .terminal = TerminalSize{25, 80}});
  EXPECT_EQ(ran.exit, (Exit{4, 0}));
  EXPECT_EQ(ran.out, "25 80\r\nerr\r\n") << "the terminal's line ends";
  EXPECT_EQ(ran.err, "");
}

TEST(ChildProcess, RefusesAProgramThatCannotRun) {
  try {
    // A failed exec has to surface from the constructor, not later as an exit status of the child.
    ChildProcess child({.argv = {"/nonexistent/lettervloed"}});
    FAIL() << "it ran";
  } catch (const ChildError& error) {
    EXPECT_STREQ(error.what(), "cannot run /nonexistent/lettervloed: No such file or directory");
  }
}

TEST(ChildProcess, KillsWhatStillRunsWhenItGoes) {
  pid_t pid = 0;
  {
    ChildProcess child({.argv = {"sleep", "100"}});
    pid = child.Pid();
    EXPECT_FALSE(child.Poll());
    // Signal 0 delivers nothing and just asks whether the process exists. A zombie still counts as
    // existing, so the check after the block proves reaping as well as killing.
    EXPECT_EQ(kill(pid, 0), 0);
  }
  EXPECT_NE(kill(pid, 0), 0) << "reaped, so no such process";
}

// In a group of its own, what it started goes with it: a shell's
// background sleep, whose pid the shell writes to a file.
TEST(ChildProcess, KillsItsWholeGroupWhenItGoes) {
  const std::string file = testing::TempDir() + "/child-group-" + std::to_string(getpid());
  pid_t sleeper = 0;
  {
    // The shell's `wait` keeps it alive as the group's leader while the test looks for the pid
    // file.
    ChildProcess child(
        {.argv = {"sh", "-c", "sleep 100 & echo $! > " + file + "; wait"}, .own_group = true});
    // Up to 200 tries of 10 ms, about two seconds. A file that is absent or still empty leaves
    // `sleeper` at 0, so the loop goes on.
    for (int tries = 0; tries < 200 && sleeper == 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream(file) >> sleeper;
    }
    ASSERT_GT(sleeper, 0) << "the shell wrote no pid";
    EXPECT_EQ(getpgid(sleeper), child.Pid());
  }
  std::remove(file.c_str());
  // Killed: gone, or a zombie that nobody has reaped yet.
  char state = 'R';
  // The sleep is a grandchild, which this process cannot wait for, so its state is polled from
  // /proc. A stat file that cannot be read counts as 'X', gone.
  for (int tries = 0; tries < 200 && state != 'Z' && state != 'X'; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
    std::string pid, name;
    if (!(stat >> pid >> name >> state)) state = 'X';
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(state == 'Z' || state == 'X') << "the group's sleep still runs: " << state;
}

}  // namespace
}  // namespace support
