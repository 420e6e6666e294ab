#include "bench/game_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

namespace bench {
namespace {

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return Format("exit status %d", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return Format("killed by %s", strsignal(WTERMSIG(status)));
  return Format("wait status %d", status);
}

}  // namespace

Instant Now() {
  return {Steady::now(), Wall::now()};
}

ScreenTest Text(std::string text) {
  return [text = std::move(text)](const ScreenModel& screen) { return screen.Shows(text); };
}

// A new pseudo-terminal of the console's size. A close-on-exec pipe reaches
// end of file exactly when the exec succeeds.
GameProcess::Spawned GameProcess::Spawn(const std::string& path,
                                        const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int exec_pipe[2];
  if (pipe2(exec_pipe, O_CLOEXEC) != 0) Fail(Format("pipe: %s", std::strerror(errno)));
  winsize size{};
  size.ws_row = console::kRows;
  size.ws_col = console::kCols;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) Fail(Format("forkpty: %s", std::strerror(errno)));
  if (pid == 0) {
    close(exec_pipe[0]);
    for (const char* name : {"NO_COLOR", "COLUMNS", "LINES"}) unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(path.c_str(), argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(exec_pipe[1], &error, sizeof error);
    _exit(127);
  }
  close(exec_pipe[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(exec_pipe[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  const Instant exec = Now();
  close(exec_pipe[0]);
  if (got > 0) {
    waitpid(pid, nullptr, 0);
    close(master);
    Fail("cannot run " + path + ": " + std::strerror(error));
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return {pid, master, exec};
}

GameProcess::GameProcess(const std::string& path, const std::vector<std::string>& args,
                         Steady::time_point run_limit)
    : spawned_(Spawn(path, args)), screen_(spawned_.master), run_limit_(run_limit) {}

GameProcess::~GameProcess() {
  Quit();
  close(spawned_.master);
}

Steady::time_point GameProcess::Send(std::string_view keys) {
  const Steady::time_point sent = Steady::now();
  // A game that has gone shows nothing more, and the wait after says so.
  [[maybe_unused]] const ssize_t written = write(spawned_.master, keys.data(), keys.size());
  return sent;
}

bool GameProcess::Pump(Steady::time_point deadline) {
  if (Steady::now() >= run_limit_) Fail("the run's time limit was reached");
  return Read(std::min(deadline, run_limit_));
}

std::optional<Seen> GameProcess::Await(const ScreenTest& shown, Steady::duration timeout) {
  const Steady::time_point deadline = Steady::now() + timeout;
  while (!hung_up_ && Steady::now() < deadline) {
    if (Pump(deadline) && shown(screen_)) return Seen{last_arrival_, SampleProcess(pid())};
  }
  return std::nullopt;
}

Seen GameProcess::Expect(const ScreenTest& shown, Steady::duration timeout,
                         const std::string& what) {
  if (auto seen = Await(shown, timeout)) return *seen;
  Fail(Format("%s did not show within %.1f s", what.c_str(), Secs(timeout).count()) + ScreenDump());
}

Seen GameProcess::Expect(const std::string& text, Steady::duration timeout) {
  return Expect(Text(text), timeout, "\"" + text + "\"");
}

void GameProcess::WaitQuiet(Steady::duration timeout) {
  const Steady::time_point deadline = Steady::now() + timeout;
  while (Pump(std::min(Steady::now() + kQuiet, deadline))) {
    if (Steady::now() >= deadline) Fail("the output did not go quiet");
  }
}

std::optional<Update> GameProcess::NextUpdate(Steady::duration timeout) {
  const Snapshot before = screen_.Copy();
  const std::size_t bytes_before = bytes_;
  const Steady::time_point deadline = Steady::now() + timeout;
  while (!Pump(deadline)) {
    if (hung_up_ || Steady::now() >= deadline) return std::nullopt;
  }
  Update update{last_arrival_, SampleProcess(pid()), 0, {}};
  WaitQuiet();
  update.bytes = bytes_ - bytes_before;
  update.change = MinimumChange(before, screen_.Copy());
  return update;
}

Update GameProcess::ExpectUpdate(Steady::duration timeout, const std::string& what) {
  if (auto update = NextUpdate(timeout)) return *update;
  Fail(Format("no screen update for %s within %.1f s", what.c_str(), Secs(timeout).count()) +
       ScreenDump());
}

Load GameProcess::Idle(Steady::duration length) {
  const std::size_t bytes_before = bytes_;
  const ProcSample from = SampleProcess(pid());
  const Steady::time_point end = from.at + length;
  while (Steady::now() < end) Pump(end);
  Load load = LoadBetween(from, SampleProcess(pid()));
  load.bytes = bytes_ - bytes_before;
  return load;
}

std::string GameProcess::Quit() {
  if (reaped_) return how_ended_;
  std::string how = "ended by itself";
  if (!Reaped(0s)) {
    how = "\"9\" at the menu";
    const bool at_menu = screen_.Shows(kMenuPrompt);
    if (at_menu) Send("9");
    if (!at_menu || !Reaped(3s)) {
      how = "SIGTERM";
      kill(pid(), SIGTERM);
      if (!Reaped(3s)) {
        how = "SIGKILL";
        kill(pid(), SIGKILL);
        waitpid(pid(), &status_, 0);
        reaped_ = true;
      }
    }
  }
  how_ended_ = how + ", " + DescribeStatus(status_);
  return how_ended_;
}

bool GameProcess::Read(Steady::time_point deadline) {
  if (hung_up_) return false;
  const auto left = std::max(deadline - Steady::now(), Steady::duration::zero());
  const auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  const timespec timeout{static_cast<time_t>(left_ns / 1000000000), left_ns % 1000000000};
  pollfd poll_fd{spawned_.master, POLLIN, 0};
  if (ppoll(&poll_fd, 1, &timeout, nullptr) <= 0) return false;
  const Instant at = Now();
  std::size_t got_total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(spawned_.master, buffer, sizeof buffer);
    if (got > 0) {
      screen_.Feed(buffer, static_cast<std::size_t>(got));
      got_total += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      hung_up_ = !(got < 0 && errno == EAGAIN);  // EIO: the game closed the terminal
      break;
    }
  }
  if (got_total == 0) return false;
  if (bytes_ == 0) first_arrival_ = at;
  bytes_ += got_total;
  last_arrival_ = at;
  return true;
}

// Waits up to `wait` for the game to end, reading its output meanwhile so
// that it never blocks on a full terminal.
bool GameProcess::Reaped(Steady::duration wait) {
  const Steady::time_point deadline = Steady::now() + wait;
  while (!reaped_) {
    reaped_ = waitpid(pid(), &status_, WNOHANG) == pid();
    if (reaped_ || Steady::now() >= deadline) break;
    const Steady::time_point next = std::min(Steady::now() + 10ms, deadline);
    if (!Read(next)) std::this_thread::sleep_until(next);
  }
  return reaped_;
}

std::string GameProcess::ScreenDump() const {
  const Snapshot screen = screen_.Copy();
  std::string dump = "\nThe screen then:\n";
  for (int row = 1; row <= console::kRows; ++row) dump += "  |" + RowText(screen, row) + "|\n";
  return dump;
}

}  // namespace bench
