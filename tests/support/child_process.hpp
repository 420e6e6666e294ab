// A program run as a child, for the end-to-end tests and the benchmarks: on
// pipes or on a pseudo-terminal of its own, with the environment changed as
// asked and every signal at its default, and how it ended (its exit status
// or the signal).
#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace support {

struct TerminalSize {
  int rows = 25;
  int cols = 80;
};

struct Command {
  // argv[0] is a path, or a name looked up on PATH.
  std::vector<std::string> argv;
  // This process's environment without `unset_env` and with `set_env`
  // ("NAME=value", in place of the variable's own value).
  std::vector<std::string> unset_env{};
  std::vector<std::string> set_env{};
  // On pipes: its standard input (none: /dev/null); standard output and
  // error each on a pipe of their own.
  std::optional<std::string> input{};
  // Where its standard output goes instead of a pipe we read: a device that
  // is always full, nowhere (closed), or a pipe nobody reads.
  enum class Output { kPipe, kFull, kClosed, kNoReader };
  Output output = Output::kPipe;
  // On a pseudo-terminal of its own instead, as its controlling terminal and
  // standard input, output and error; the test types at the master side.
  std::optional<TerminalSize> terminal{};
  // In a process group of its own (a server, a referee with its rooms), all
  // of which is killed with it; and killed too when this process dies.
  bool own_group = false;
};

// The standard outputs that take nothing, and why a write to each fails.
struct UnwritableOutput {
  Command::Output output;
  const char* reason;  // strerror's
};
inline constexpr UnwritableOutput kUnwritableOutputs[] = {
    {Command::Output::kFull, "No space left on device"},
    {Command::Output::kClosed, "Bad file descriptor"},
    {Command::Output::kNoReader, "Broken pipe"},
};

// How a child ended.
struct Exit {
  int status = -1;  // its exit status; -1 when a signal ended it
  int signal = 0;   // the signal that ended it; 0 when it exited
  friend bool operator==(const Exit&, const Exit&) = default;
};

// "exit status 1", "killed by Terminated".
std::string Describe(const Exit& exit);

// The child could not be started: the reason, the exec's included.
class ChildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ChildProcess {
 public:
  // Returns once the program runs (its exec went through). Throws
  // ChildError when it cannot.
  explicit ChildProcess(const Command& command);
  // Kills a child still running (SIGKILL), and the rest of its own group,
  // and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The pseudo-terminal's master side; -1 on pipes.
  int Terminal() const { return master_; }

  // Reaps the child if it has ended; nothing while it runs.
  std::optional<Exit> Poll();
  // Waits until it ends.
  Exit Wait();

  struct Ran {
    Exit exit;
    std::string out;  // standard output, or all it wrote to its terminal
    std::string err;  // standard error; empty on a terminal
  };
  // Feeds the input, reads the output until its end, and waits.
  Ran Finish();

 private:
  pid_t pid_ = -1;
  bool own_group_ = false;
  int master_ = -1;
  int in_ = -1;  // our ends of the pipes
  int out_ = -1;
  int err_ = -1;
  std::string input_;
  std::optional<Exit> exit_;
};

// Runs `command` to its end.
ChildProcess::Ran RunChild(const Command& command);

}  // namespace support
