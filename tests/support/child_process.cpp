/*
 * Runs a program as a child, on pipes or on a terminal of its own, and gives back what it wrote
 * and how it ended. The constructor starts it and throws if the exec fails; Finish then feeds the
 * input and collects the output until every descriptor is closed, and waits for the exit. Poll and
 * Wait share the stored exit, so the child is reaped only once. Descriptors are -1 when closed,
 * and the destructor kills and reaps what still runs.
 */
#include "tests/support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace support {
namespace {

std::string_view NameOf(std::string_view variable) {
  // Without a "=", find gives npos and the whole text is the name, so "PATH=/bin" and "PATH" both
  // give "PATH".
  return variable.substr(0, variable.find('='));
}

// This process's environment, changed as `command` asks.
std::vector<std::string> Environment(const Command& command) {
  // Variables to be set are dropped from the inherited ones too, so that no name comes twice. As
  // set_env is added last, a name both unset and set ends up set.
  const auto replaced = [&](std::string_view name) {
    const auto same = [name](const std::string& variable) { return NameOf(variable) == name; };
    return std::find(command.unset_env.begin(), command.unset_env.end(), name) !=
               command.unset_env.end() ||
           std::any_of(command.set_env.begin(), command.set_env.end(), same);
  };
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!replaced(NameOf(*variable))) environment.emplace_back(*variable);
  }
  environment.insert(environment.end(), command.set_env.begin(), command.set_env.end());
  return environment;
}

// A null-terminated array of `strings` for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  // Points into the strings' own buffers: they must outlive the array and stay unchanged.
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads errno, so call it before anything else can change it.
[[noreturn]] void Refuse(const std::string& what) {
  throw ChildError(what + ": " + std::strerror(errno));
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  // A second call then does nothing; closing the old number again could hit a descriptor opened
  // since.
  fd = -1;
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // The exec closes both ends in the child; only the copies made by dup2 stay open there.
    if (pipe2(fds, O_CLOEXEC) != 0) Refuse("pipe");
    read = fds[0];
    write = fds[1];
  }
};

// Exactly one half tells something: an exit with 3 gives {3, 0}, an end by SIGKILL {-1, 9}.
Exit ExitOf(int status) {
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

// Writes what it can of `input` to a pipe whose reader may have gone: that
// is EPIPE here, not a SIGPIPE that ends the tests.
ssize_t WriteSome(int fd, std::string_view input) {
  sigset_t pipe_signal, old;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
  const ssize_t written = write(fd, input.data(), input.size());
  if (written < 0 && errno == EPIPE) {
    const timespec no_wait{};
    // Takes the blocked SIGPIPE off the pending signals; left there, it would strike when the old
    // mask returns.
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return written;
}

// Appends what can be read from `fd` to `text`; closes it at its end (or
// at EIO, a terminal whose other side has gone).
void ReadSome(int& fd, std::string& text) {
  char buffer[65536];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  // A read that was interrupted or found nothing yet leaves the descriptor open for the next
  // round.
  if (got > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    CloseFd(fd);
  }
}

// In the child, before its exec: every signal at its default and none
// blocked, as a shell starts a command in the foreground, whatever this
// process was started with (a background job ignores SIGINT) or blocks.
// Async-signal-safe calls only, as the parent may have threads.
void StartAsAShellWould() {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  // An exec resets handlers but keeps ignored signals ignored, as it keeps the mask. The system
  // refuses the call for SIGKILL and SIGSTOP, which does no harm.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &by_default, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

std::string Describe(const Exit& exit) {
  if (exit.signal != 0) return std::string("killed by ") + strsignal(exit.signal);
  return "exit status " + std::to_string(exit.status);
}

ChildProcess::ChildProcess(const Command& command)
    : own_group_(command.own_group), input_(command.input.value_or("")) {
  if (command.argv.empty()) throw ChildError("no program to run");
  // All strings and arrays are built before the fork, since the child may not allocate memory.
  std::vector<std::string> args = command.argv;
  std::vector<std::string> environment = Environment(command);
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(environment);

  // Close-on-exec: it reaches its end exactly when the exec goes through.
  Pipe exec_error;
  const pid_t parent = getpid();
  int child_in = -1, child_out = -1, child_err = -1;
  if (command.terminal) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(command.terminal->rows);
    size.ws_col = static_cast<unsigned short>(command.terminal->cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) Refuse("forkpty");
    if (pid_ > 0) fcntl(master_, F_SETFD, FD_CLOEXEC);
  } else {
    Pipe in, out, err;
    // No input at all reads as an end of file from /dev/null.
    if (!command.input) {
      CloseFd(in.write);
      CloseFd(in.read);
      in.read = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    child_in = in.read, child_out = out.write, child_err = err.write;
    in_ = in.write, out_ = out.read, err_ = err.read;
    // With no read end left in either process, the child's writes to the pipe fail with EPIPE.
    if (command.output != Command::Output::kPipe) CloseFd(out_);
    if (command.output == Command::Output::kFull) {
      CloseFd(child_out);
      child_out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (command.output == Command::Output::kClosed) {
      CloseFd(child_out);
    }
    pid_ = fork();
    if (pid_ < 0) Refuse("fork");
  }
  if (pid_ == 0) {
    StartAsAShellWould();
    if (command.own_group) {
      // A terminal's child leads a session of its own already.
      if (!command.terminal) setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);  // gone before the prctl
    }
    if (!command.terminal) {
      dup2(child_in, STDIN_FILENO);
      if (child_out >= 0) {
        dup2(child_out, STDOUT_FILENO);
      } else {
        close(STDOUT_FILENO);
      }
      dup2(child_err, STDERR_FILENO);
    }
    execvpe(argv[0], argv.data(), envp.data());
    // Sent to the parent, which cannot see the child's errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(exec_error.write, &error, sizeof error);
    // Not exit, which would run the parent's exit handlers and flush its copied stdio buffers a
    // second time.
    _exit(127);
  }
  // While the parent held these write ends, neither the read below nor those in Finish would come
  // to an end.
  for (int* fd : {&exec_error.write, &child_in, &child_out, &child_err}) CloseFd(*fd);
  // A full pipe must not block the parent while the child waits for its output to be read.
  if (in_ >= 0) fcntl(in_, F_SETFL, O_NONBLOCK);

  int error = 0;
  ssize_t got;
  do {
    got = read(exec_error.read, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  CloseFd(exec_error.read);
  // Bytes here are the errno of a failed exec; 0 means that it went through. The child is reaped
  // and the descriptors closed by hand, as no destructor runs after a throwing constructor.
  if (got > 0) {
    Wait();
    for (int* fd : {&master_, &in_, &out_, &err_}) CloseFd(*fd);
    errno = error;
    Refuse("cannot run " + command.argv[0]);
  }
}

ChildProcess::~ChildProcess() {
  // Sent even if the child has ended, since others in its group may live on.
  if (own_group_) kill(-pid_, SIGKILL);
  if (!Poll()) {
    kill(pid_, SIGKILL);
    Wait();
  }
  for (int* fd : {&master_, &in_, &out_, &err_}) CloseFd(*fd);
}

std::optional<Exit> ChildProcess::Poll() {
  int status = 0;
  // With WNOHANG waitpid gives 0 while the child runs, and the result stays empty.
  if (!exit_ && waitpid(pid_, &status, WNOHANG) == pid_) exit_ = ExitOf(status);
  return exit_;
}

Exit ChildProcess::Wait() {
  int status = 0;
  while (!exit_) {
    if (waitpid(pid_, &status, 0) == pid_) {
      exit_ = ExitOf(status);
    } else if (errno != EINTR) {
      exit_ = Exit{};  // not our child any more: nothing to tell
    }
  }
  return *exit_;
}

ChildProcess::Ran ChildProcess::Finish() {
  Ran ran;
  std::string_view input = input_;
  // Closing it shows the child the end of its input at once.
  if (input.empty()) CloseFd(in_);
  // Serves input and outputs together: done one after the other, both sides could block on full
  // pipes.
  for (;;) {
    std::vector<pollfd> fds;
    if (in_ >= 0) fds.push_back({in_, POLLOUT, 0});
    for (const int fd : {out_, err_, master_}) {
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& ready : fds) {
      if (ready.revents == 0) continue;
      if (ready.fd == in_) {
        const ssize_t written = WriteSome(in_, input);
        if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
        // Closed when all is sent, so that the child sees the end, or when it has stopped reading.
        if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) CloseFd(in_);
      } else if (ready.fd == out_) {
        ReadSome(out_, ran.out);
      } else if (ready.fd == err_) {
        ReadSome(err_, ran.err);
      } else {
        // A terminal has one stream, so its errors land in out as well.
        ReadSome(master_, ran.out);
      }
    }
  }
  ran.exit = Wait();
  return ran;
}

ChildProcess::Ran RunChild(const Command& command) {
  return ChildProcess(command).Finish();
}

}  // namespace support
