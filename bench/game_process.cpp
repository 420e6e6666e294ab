/*
 * Drives a child program on a pseudo-terminal and turns its output into timed screen events.
 * Output enters through Read, which feeds the screen model, adds up the bytes and stamps the
 * arrival. Pump puts the run's time limit on top of it by throwing, and the waits and measurements
 * are loops around Pump. Reaped calls Read directly, so Quit, and with it the destructor, can
 * still end the child once that limit has passed.
 */
#include "bench/game_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

namespace bench {

Instant Now() {
  return {Steady::now(), Wall::now()};
}

ScreenTest Text(std::string text) {
  return [text = std::move(text)](const ScreenModel& screen) { return screen.Shows(text); };
}

// A new pseudo-terminal of the console's size.
support::ChildProcess GameProcess::Spawn(const std::string& path,
                                         const std::vector<std::string>& args) {
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), args.begin(), args.end());
  try {
    // ncurses would take COLUMNS and LINES over the terminal's own size, so both are removed.
    return support::ChildProcess(
        {.argv = argv,
         .unset_env = {"NO_COLOR", "COLUMNS", "LINES"},
         .set_env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"},
         .terminal = support::TerminalSize{console::kRows, console::kCols}});
  } catch (const support::ChildError& error) {
    Fail(error.what());
  }
}

// Members initialise in the order the header declares them: child_ must stay ahead of exec_, which
// is read once Spawn has returned, and of screen_, which needs the terminal.
GameProcess::GameProcess(const std::string& path, const std::vector<std::string>& args,
                         Steady::time_point run_limit)
    : child_(Spawn(path, args)), exec_(Now()), screen_(child_.Terminal()), run_limit_(run_limit) {
  // Read drains the terminal until EAGAIN; on a blocking descriptor its last read would hang.
  fcntl(child_.Terminal(), F_SETFL, fcntl(child_.Terminal(), F_GETFL) | O_NONBLOCK);
}

GameProcess::~GameProcess() {
  Quit();
}

Steady::time_point GameProcess::Send(std::string_view keys) {
  const Steady::time_point sent = Steady::now();
  // A game that has gone shows nothing more, and the wait after says so.
  [[maybe_unused]] const ssize_t written = write(child_.Terminal(), keys.data(), keys.size());
  return sent;
}

bool GameProcess::Pump(Steady::time_point deadline) {
  if (Steady::now() >= run_limit_) Fail("the run's time limit was reached");
  return Read(std::min(deadline, run_limit_));
}

// The test runs only after new bytes, so a text already on the screen is not seen until something
// else arrives. A hang-up ends the wait early with nothing.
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

// Each arrival starts a new kQuiet window; a window without bytes ends the wait.
void GameProcess::WaitQuiet(Steady::duration timeout) {
  const Steady::time_point deadline = Steady::now() + timeout;
  while (Pump(std::min(Steady::now() + kQuiet, deadline))) {
    if (Steady::now() >= deadline) Fail("the output did not go quiet");
  }
}

// Call it with the output quiet: what was read earlier is already in `before` and is not counted.
// The timeout covers the first bytes only, and WaitQuiet has its own.
std::optional<Update> GameProcess::NextUpdate(Steady::duration timeout) {
  const Snapshot before = screen_.Copy();
  const std::size_t bytes_before = bytes_;
  const Steady::time_point deadline = Steady::now() + timeout;
  while (!Pump(deadline)) {
    if (hung_up_ || Steady::now() >= deadline) return std::nullopt;
  }
  // Taken before WaitQuiet, which moves last_arrival_ on to the later bytes.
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

Load GameProcess::ResizeStorm(Steady::duration length, std::uint64_t& signals_sent) {
  const std::size_t bytes_before = bytes_;
  const ProcSample from = SampleProcess(pid());
  const Steady::time_point end = from.at + length;
  std::uint64_t sent = 0;  // the storm's own, read once it is joined
  std::thread storm([&] {
    for (std::uint64_t n = 0; Steady::now() < end; ++n) {
      // The clock is checked once per 256 signals to keep the rate up. Pending signals of one kind
      // merge, so the game may handle fewer than `sent`.
      for (int i = 0; i < 256; ++i) kill(pid(), (n + i) % 2 == 0 ? SIGWINCH : SIGCONT);
      sent += 256;
    }
  });
  // The game draws once the storm has settled, some tens of ms after it.
  const Steady::time_point settled = end + 300ms;
  while (Steady::now() < settled) Pump(settled);
  storm.join();
  WaitQuiet();
  Load load = LoadBetween(from, SampleProcess(pid()));
  load.bytes = bytes_ - bytes_before;
  signals_sent = sent;
  return load;
}

// The result is kept, so the destructor's call after an explicit one does nothing more.
std::string GameProcess::Quit() {
  if (!how_ended_.empty()) return how_ended_;
  std::string how = "ended by itself";
  if (!Reaped(0s)) {
    how = "\"9\" at the menu";
    const bool at_menu = screen_.Shows(kMenuPrompt);
    if (at_menu) Send("9");
    // Without the menu no "9" went out, so the three seconds' wait is skipped and SIGTERM follows
    // at once.
    if (!at_menu || !Reaped(3s)) {
      how = "SIGTERM";
      kill(pid(), SIGTERM);
      if (!Reaped(3s)) {
        how = "SIGKILL";
        kill(pid(), SIGKILL);
      }
    }
  }
  how_ended_ = how + ", " + support::Describe(child_.Wait());
  return how_ended_;
}

// True when bytes arrived, even if the terminal hung up right after them. A deadline already past
// still picks up waiting output, as the time left is clamped to zero.
bool GameProcess::Read(Steady::time_point deadline) {
  if (hung_up_) return false;
  const auto left = std::max(deadline - Steady::now(), Steady::duration::zero());
  const auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  // 1.5 s left becomes {1, 500000000}.
  const timespec timeout{static_cast<time_t>(left_ns / 1000000000), left_ns % 1000000000};
  pollfd poll_fd{child_.Terminal(), POLLIN, 0};
  if (ppoll(&poll_fd, 1, &timeout, nullptr) <= 0) return false;
  // Stamped before the bytes are parsed, so the screen model's own work does not count as the
  // game's latency.
  const Instant at = Now();
  std::size_t got_total = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(child_.Terminal(), buffer, sizeof buffer);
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
  while (!child_.Poll() && Steady::now() < deadline) {
    // Slices of 10 ms, so that an exit is noticed soon even when no output announces it.
    const Steady::time_point next = std::min(Steady::now() + 10ms, deadline);
    // After a hang-up Read returns at once; the sleep keeps this loop from spinning.
    if (!Read(next)) std::this_thread::sleep_until(next);
  }
  return child_.Poll().has_value();
}

std::string GameProcess::ScreenDump() const {
  const Snapshot screen = screen_.Copy();
  std::string dump = "\nThe screen then:\n";
  for (int row = 1; row <= console::kRows; ++row) dump += "  |" + RowText(screen, row) + "|\n";
  return dump;
}

}  // namespace bench
