// Plays the built game on a pseudo-terminal, as a player would, and prints
// what it costs: start-up time, peak memory, bytes per screen update against
// the least they could be, CPU and wake-ups in each kind of wait,
// key-to-screen latency, and how late the timed events reach the screen.
//
// Everything the game sends goes through libvterm, so the benchmark sees the
// screen a real terminal would show and knows exactly which cells changed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using Wall = std::chrono::system_clock;
using Millis = std::chrono::duration<double, std::milli>;
using Secs = std::chrono::duration<double>;

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr auto kQuiet = 50ms;  // output silent this long: the frame is complete
constexpr double kTicksPerSecond = 18.2065;
constexpr int kAnswerTicks = 455;
constexpr size_t kMarks = 12;
constexpr int kLatencyKeys = 100;

const std::string kEsc = "\x1b";
const std::string kPgDn = "\x1b[6~";
const std::string kPgUp = "\x1b[5~";
const std::string kMenuPrompt = "Kies een mogelijkheid";
const std::string kShade = "\u2591";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// --- The screen as a terminal shows it -------------------------------------

constexpr int kDefaultColor = -1;  // else 0..255 indexed, or 256 + 0xRRGGBB

struct Pen {
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

struct Cell {
  std::string glyph = " ";
  Pen pen;
};

using Snapshot = std::vector<Cell>;  // kRows x kCols, row by row

const Cell& At(const Snapshot& screen, int row, int col) {
  return screen[(row - 1) * kCols + (col - 1)];
}

std::string RowText(const Snapshot& screen, int row) {
  std::string text;
  for (int col = 1; col <= kCols; ++col) text += At(screen, row, col).glyph;
  return text;
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int ColorOf(const VTermColor& color) {
  if (color.type & VTERM_COLOR_DEFAULT_MASK) return kDefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return 256 + (color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue);
}

// libvterm fed with everything the game writes; its answers to terminal
// queries go back to the game, as a real terminal's would.
class Terminal {
 public:
  explicit Terminal(int reply_fd) : vterm_(vterm_new(kRows, kCols)), reply_fd_(reply_fd) {
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &Terminal::Reply, this);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vterm_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(const char* bytes, size_t size) { vterm_input_write(vterm_, bytes, size); }

  Snapshot Copy() const {
    Snapshot screen(kRows * kCols);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        Cell& out = screen[row * kCols + col];
        if (cell.chars[0] != 0) {
          out.glyph.clear();
          for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
            AppendUtf8(out.glyph, cell.chars[i]);
          }
        }
        out.pen = Pen{ColorOf(cell.fg),          ColorOf(cell.bg),      cell.attrs.bold != 0,
                      cell.attrs.underline != 0, cell.attrs.blink != 0, cell.attrs.reverse != 0};
      }
    }
    return screen;
  }

  bool Shows(std::string_view text) const {
    const Snapshot screen = Copy();
    for (int row = 1; row <= kRows; ++row) {
      if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  static void Reply(const char* bytes, size_t size, void* self) {
    // A game that has gone asks nothing more.
    [[maybe_unused]] const ssize_t written =
        write(static_cast<Terminal*>(self)->reply_fd_, bytes, size);
  }

  VTerm* vterm_;
  VTermScreen* screen_;
  int reply_fd_;
};

// The title screen is complete with its shaded border on rows 1 to 24 and the
// menu's prompt.
bool ShowsTitleScreen(const Terminal& terminal) {
  const Snapshot screen = terminal.Copy();
  for (int row = 1; row <= 24; ++row) {
    if (At(screen, row, 1).glyph != kShade) return false;
  }
  return At(screen, 1, 79).glyph == kShade && At(screen, 24, 79).glyph == kShade &&
         RowText(screen, 20).find(kMenuPrompt) != std::string::npos;
}

// --- The least a program could send ----------------------------------------

// What of the pen a cell shows: a blank shows only its background (its
// foreground when reversed), the underline and the reverse.
struct Shown {
  bool fg, bg, bold, blink;
};

Shown ShownOf(const Cell& cell) {
  if (cell.glyph != " ") return {true, true, true, true};
  return {cell.pen.reverse, !cell.pen.reverse, false, false};
}

bool LooksSame(const Cell& a, const Cell& b) {
  if (a.glyph != b.glyph || a.pen.underline != b.pen.underline || a.pen.reverse != b.pen.reverse) {
    return false;
  }
  const Shown shown = ShownOf(a);
  return (!shown.fg || a.pen.fg == b.pen.fg) && (!shown.bg || a.pen.bg == b.pen.bg) &&
         (!shown.bold || a.pen.bold == b.pen.bold) && (!shown.blink || a.pen.blink == b.pen.blink);
}

std::string ColorParameter(int color, int base) {
  if (color == kDefaultColor) return std::to_string(base + 9);
  if (color < 8) return std::to_string(base + color);
  if (color < 16) return std::to_string(base + 60 + color - 8);
  if (color < 256) return Format("%d;5;%d", base + 8, color);
  const int rgb = color - 256;
  return Format("%d;2;%d;%d;%d", base + 8, rgb >> 16, (rgb >> 8) & 255, rgb & 255);
}

struct PenChange {
  std::string parameters;  // joined with ';'
  Pen pen;                 // in force afterwards
};

// The SGR parameters that take `from` to what `cell` shows; fields the cell
// does not show keep their value.
PenChange ChangePen(const Pen& from, const Cell& cell) {
  const Shown shown = ShownOf(cell);
  PenChange change{"", from};
  const auto add = [&](const std::string& parameter) {
    change.parameters += (change.parameters.empty() ? "" : ";") + parameter;
  };
  const auto flag = [&](bool is_shown, bool Pen::*field, const char* on, const char* off) {
    if (!is_shown || from.*field == cell.pen.*field) return;
    add(cell.pen.*field ? on : off);
    change.pen.*field = cell.pen.*field;
  };
  const auto color = [&](bool is_shown, int Pen::*field, int base) {
    if (!is_shown || from.*field == cell.pen.*field) return;
    add(ColorParameter(cell.pen.*field, base));
    change.pen.*field = cell.pen.*field;
  };
  flag(shown.bold, &Pen::bold, "1", "22");
  flag(true, &Pen::underline, "4", "24");
  flag(shown.blink, &Pen::blink, "5", "25");
  flag(true, &Pen::reverse, "7", "27");
  color(shown.fg, &Pen::fg, 30);
  color(shown.bg, &Pen::bg, 40);
  return change;
}

// The shortest SGR sequence after which `cell` shows right: a change from the
// pen of the cell sent before, or a reset and the new pen. Without a cell sent
// before the pen is unknown and only the reset form will do.
std::string SgrFor(std::optional<Pen>& pen, const Cell& cell) {
  PenChange reset = ChangePen(Pen{}, cell);
  reset.parameters.insert(0, reset.parameters.empty() ? "0" : "0;");
  PenChange best = reset;
  if (pen) {
    const PenChange change = ChangePen(*pen, cell);
    if (change.parameters.empty()) return "";
    if (change.parameters.size() <= reset.parameters.size()) best = change;
  }
  pen = best.pen;
  std::string sequence = "\x1b[";
  sequence += best.parameters;
  sequence += 'm';
  return sequence;
}

struct Change {
  int cells = 0;
  size_t minimum_bytes = 0;
};

// For each run of changed cells on a row: one cursor position (ESC [ row ; col
// H), an SGR sequence wherever the pen differs from the cell sent before, and
// the UTF-8 bytes of each glyph.
Change Compare(const Snapshot& before, const Snapshot& after) {
  Change change;
  std::optional<Pen> pen;
  for (int row = 1; row <= kRows; ++row) {
    bool in_run = false;
    for (int col = 1; col <= kCols; ++col) {
      const Cell& cell = At(after, row, col);
      if (LooksSame(At(before, row, col), cell)) {
        in_run = false;
        continue;
      }
      if (!in_run) change.minimum_bytes += Format("\x1b[%d;%dH", row, col).size();
      in_run = true;
      change.minimum_bytes += SgrFor(pen, cell).size() + cell.glyph.size();
      ++change.cells;
    }
  }
  return change;
}

// --- The game's process -----------------------------------------------------

struct Instant {
  Steady::time_point mono;
  Wall::time_point real;
};

Instant Now() {
  return {Steady::now(), Wall::now()};
}

// CPU time (schedstat, ns) and context switches (voluntary + nonvoluntary)
// of each thread. Threads come and go (the sound's keeper and SDL's own), so
// a load is summed over the threads alive at its end, each from its start or
// from when it was first seen; a thread that ended meanwhile is not counted.
struct ThreadSample {
  uint64_t cpu_ns = 0;
  uint64_t switches = 0;
};
struct ProcSample {
  Steady::time_point at;
  std::map<std::string, ThreadSample> threads;  // by task id
};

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

struct Load {
  double seconds = 0;
  double cpu_percent = 0;
  uint64_t wakeups = 0;
  std::optional<size_t> bytes;  // sent to the terminal meanwhile, where counted
  double WakeupsPerSecond() const { return static_cast<double>(wakeups) / seconds; }
};

Load LoadBetween(const ProcSample& from, const ProcSample& to) {
  const double seconds = Secs(to.at - from.at).count();
  uint64_t cpu_ns = 0;
  uint64_t switches = 0;
  for (const auto& [tid, end] : to.threads) {
    const auto start = from.threads.find(tid);
    const ThreadSample begin = start == from.threads.end() ? ThreadSample{} : start->second;
    cpu_ns += end.cpu_ns - std::min(end.cpu_ns, begin.cpu_ns);
    switches += end.switches - std::min(end.switches, begin.switches);
  }
  return {seconds, 100.0 * static_cast<double>(cpu_ns) / (seconds * 1e9), switches, std::nullopt};
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return Format("exit status %d", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return Format("killed by %s", strsignal(WTERMSIG(status)));
  return Format("wait status %d", status);
}

struct Spawned {
  pid_t pid;
  int master;
  Instant exec;  // the moment the exec went through
};

// Starts the game on a new 80 x 25 pseudo-terminal. A close-on-exec pipe
// reaches end of file exactly when the exec succeeds.
Spawned Spawn(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int exec_pipe[2];
  if (pipe2(exec_pipe, O_CLOEXEC) != 0) Fail(Format("pipe: %s", std::strerror(errno)));
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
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

// One screen update: the bytes from the first one after a quiet spell until
// the output is quiet again.
struct Update {
  Instant first;        // arrival of its first byte
  ProcSample at_first;  // the game's counters then
  size_t bytes = 0;
  Change change;
};

// The moment a text (or a screen) showed: the arrival of the bytes that
// completed it.
struct Seen {
  Instant at;
  ProcSample sample;
};

using ScreenTest = std::function<bool(const Terminal&)>;

ScreenTest Text(std::string text) {
  return [text = std::move(text)](const Terminal& terminal) { return terminal.Shows(text); };
}

class GameProcess {
 public:
  GameProcess(const std::string& path, const std::vector<std::string>& args,
              Steady::time_point run_limit)
      : spawned_(Spawn(path, args)), terminal_(spawned_.master), run_limit_(run_limit) {}

  ~GameProcess() {
    Quit();
    close(spawned_.master);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return spawned_.pid; }
  const Instant& exec_time() const { return spawned_.exec; }
  const Instant& first_arrival() const { return first_arrival_; }
  const Instant& last_arrival() const { return last_arrival_; }
  size_t bytes_received() const { return bytes_; }
  const Terminal& terminal() const { return terminal_; }

  // Types `keys`; returns the moment just before they went out.
  Steady::time_point Send(std::string_view keys) {
    const Steady::time_point sent = Steady::now();
    // A game that has gone shows nothing more, and the wait after says so.
    [[maybe_unused]] const ssize_t written = write(spawned_.master, keys.data(), keys.size());
    return sent;
  }

  // Reads what the game sends until `deadline`, within the run's time limit;
  // true as soon as some bytes arrived.
  bool Pump(Steady::time_point deadline) {
    if (Steady::now() >= run_limit_) Fail("the run's time limit was reached");
    return Read(std::min(deadline, run_limit_));
  }

  std::optional<Seen> Await(const ScreenTest& shown, Steady::duration timeout) {
    const Steady::time_point deadline = Steady::now() + timeout;
    while (!hung_up_ && Steady::now() < deadline) {
      if (Pump(deadline) && shown(terminal_)) return Seen{last_arrival_, SampleProcess(pid())};
    }
    return std::nullopt;
  }

  Seen Expect(const ScreenTest& shown, Steady::duration timeout, const std::string& what) {
    if (auto seen = Await(shown, timeout)) return *seen;
    Fail(Format("%s did not show within %.1f s", what.c_str(), Secs(timeout).count()) +
         ScreenDump());
  }

  Seen Expect(const std::string& text, Steady::duration timeout) {
    return Expect(Text(text), timeout, "\"" + text + "\"");
  }

  void WaitQuiet(Steady::duration timeout = 3s) {
    const Steady::time_point deadline = Steady::now() + timeout;
    while (Pump(std::min(Steady::now() + kQuiet, deadline))) {
      if (Steady::now() >= deadline) Fail("the output did not go quiet");
    }
  }

  std::optional<Update> NextUpdate(Steady::duration timeout) {
    const Snapshot before = terminal_.Copy();
    const size_t bytes_before = bytes_;
    const Steady::time_point deadline = Steady::now() + timeout;
    while (!Pump(deadline)) {
      if (hung_up_ || Steady::now() >= deadline) return std::nullopt;
    }
    Update update{last_arrival_, SampleProcess(pid()), 0, {}};
    WaitQuiet();
    update.bytes = bytes_ - bytes_before;
    update.change = Compare(before, terminal_.Copy());
    return update;
  }

  Update ExpectUpdate(Steady::duration timeout, const std::string& what) {
    if (auto update = NextUpdate(timeout)) return *update;
    Fail(Format("no screen update for %s within %.1f s", what.c_str(), Secs(timeout).count()) +
         ScreenDump());
  }

  // Keeps reading for `length` and tells what the game used meanwhile.
  Load Idle(Steady::duration length) {
    const size_t bytes_before = bytes_;
    const ProcSample from = SampleProcess(pid());
    const Steady::time_point end = from.at + length;
    while (Steady::now() < end) Pump(end);
    Load load = LoadBetween(from, SampleProcess(pid()));
    load.bytes = bytes_ - bytes_before;
    return load;
  }

  long PeakMemoryKb() const {
    std::ifstream status(Format("/proc/%d/status", pid()));
    for (std::string line; std::getline(status, line);) {
      long kb = 0;
      if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb;
    }
    Fail("no VmHWM in /proc/PID/status");
  }

  // Ends the game, "9" at the menu where it shows, else SIGTERM, and reaps it.
  // Tells how it went.
  std::string Quit() {
    if (reaped_) return how_ended_;
    std::string how = "ended by itself";
    if (!Reaped(0s)) {
      how = "\"9\" at the menu";
      const bool at_menu = terminal_.Shows(kMenuPrompt);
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

 private:
  bool Read(Steady::time_point deadline) {
    if (hung_up_) return false;
    const auto left = std::max(deadline - Steady::now(), Steady::duration::zero());
    const auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(left_ns / 1000000000), left_ns % 1000000000};
    pollfd poll_fd{spawned_.master, POLLIN, 0};
    if (ppoll(&poll_fd, 1, &timeout, nullptr) <= 0) return false;
    const Instant at = Now();
    size_t got_total = 0;
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(spawned_.master, buffer, sizeof buffer);
      if (got > 0) {
        terminal_.Feed(buffer, got);
        got_total += got;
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
  bool Reaped(Steady::duration wait) {
    const Steady::time_point deadline = Steady::now() + wait;
    while (!reaped_) {
      reaped_ = waitpid(pid(), &status_, WNOHANG) == pid();
      if (reaped_ || Steady::now() >= deadline) break;
      const Steady::time_point next = std::min(Steady::now() + 10ms, deadline);
      if (!Read(next)) std::this_thread::sleep_until(next);
    }
    return reaped_;
  }

  std::string ScreenDump() const {
    const Snapshot screen = terminal_.Copy();
    std::string dump = "\nThe screen then:\n";
    for (int row = 1; row <= kRows; ++row) dump += "  |" + RowText(screen, row) + "|\n";
    return dump;
  }

  Spawned spawned_;
  Terminal terminal_;
  Steady::time_point run_limit_;
  Instant first_arrival_{};
  Instant last_arrival_{};
  size_t bytes_ = 0;
  bool hung_up_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::string how_ended_;
};

// --- The runs ---------------------------------------------------------------

struct Options {
  std::string game;
  Steady::duration idle = 20s;  // each of the menu and instructions waits
  bool quick = false;
};

struct Bytes {
  size_t actual = 0;
  Change change;
};

struct Stats {
  double median = 0;
  double worst = 0;
  size_t count = 0;
};

Stats StatsOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.back(), n};
}

struct Figures {
  std::optional<Millis> startup, first_byte;
  std::optional<long> peak_kb, peak_silent_kb;
  std::optional<Bytes> title, first_mark, page_turn;
  std::optional<Bytes> later_marks;  // the mean of marks 2 to 12
  std::optional<Load> menu, instructions, reveal, answer;
  std::optional<Stats> latency_ms, mark_lateness_ms;
  std::optional<double> timeup_lateness_ms;
  int reveal_other_updates = 0;
  std::string game_missing;  // why the game's figures are not there
  std::string silent_skipped;
  std::vector<std::string> notes;
  std::vector<std::string> errors;
  std::vector<std::string> endings;
};

// Milliseconds past the whole second of the realtime clock.
double PastSecondMs(Wall::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
  return static_cast<double>(ns.count() % 1000000000) / 1e6;
}

// Nanoseconds since local midnight of a realtime moment: the game's clock
// ticks count from there.
std::int64_t NanosOfDay(Wall::time_point t) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = ns / 1000000000;
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::int64_t day_seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return day_seconds * 1000000000 + ns % 1000000000;
}

// The answer clock counts 455 changes of the tick from the tick of the
// prompt: the moment the 455th tick after the prompt's tick begins.
double TimeUpLatenessMs(Wall::time_point prompt, Wall::time_point time_up) {
  const double ns_per_tick = 1e9 / kTicksPerSecond;
  const auto prompt_tick =
      static_cast<std::int64_t>(static_cast<double>(NanosOfDay(prompt)) / ns_per_tick);
  const double due_ns = static_cast<double>(prompt_tick + kAnswerTicks) * ns_per_tick;
  return (static_cast<double>(NanosOfDay(time_up)) - due_ns) / 1e6;
}

void MeasureStartUp(GameProcess& game, Figures& figures) {
  const Snapshot blank = game.terminal().Copy();
  game.Expect(ShowsTitleScreen, 5s, "the title screen with the menu");
  game.WaitQuiet();
  figures.startup = game.last_arrival().mono - game.exec_time().mono;
  figures.first_byte = game.first_arrival().mono - game.exec_time().mono;
  figures.title = Bytes{game.bytes_received(), Compare(blank, game.terminal().Copy())};
}

void OpenInstructions(GameProcess& game) {
  game.Send("2");
  game.Expect(" INSTRUKTIES LETTERVLOED", 3s);
  game.WaitQuiet();
}

void BackToMenu(GameProcess& game) {
  game.Send(kEsc);
  game.Expect(kMenuPrompt, 3s);
  game.WaitQuiet();
}

// PgDn and PgUp by turns, each once the output of the one before is quiet.
void MeasureInstructions(GameProcess& game, const Options& options, Figures& figures) {
  OpenInstructions(game);
  figures.instructions = game.Idle(options.idle);
  std::vector<double> latencies;
  for (int i = 0; i < kLatencyKeys; ++i) {
    const bool down = i % 2 == 0;
    const Steady::time_point sent = game.Send(down ? kPgDn : kPgUp);
    const Update update = game.ExpectUpdate(1s, down ? "PgDn" : "PgUp");
    latencies.push_back(Millis(update.first.mono - sent).count());
    if (i == 0) figures.page_turn = Bytes{update.bytes, update.change};
  }
  figures.latency_ms = StatsOf(latencies);
  BackToMenu(game);
}

// "1", "1": a one-player game at its ready prompt. Empty when it got there,
// else what was missing.
std::string StartOnePlayerGame(GameProcess& game) {
  game.Send("1");
  if (!game.Await(Text("Kies het aantal spelers"), 2s)) {
    return "\"1\" at the menu brings no player-count question";
  }
  game.WaitQuiet();
  game.Send("1");
  if (!game.Await(Text("Druk op een toets"), 10s)) {
    game.Send(kEsc);
    game.Await(Text(kMenuPrompt), 3s);
    return "no ready prompt after the player count";
  }
  game.WaitQuiet();
  return "";
}

// The number of grid cells whose letter is marked (light grey background).
size_t MarkedCells(const Snapshot& screen) {
  size_t marked = 0;
  for (int grid_row = 1; grid_row <= 4; ++grid_row) {
    for (int grid_col = 1; grid_col <= 4; ++grid_col) {
      marked += At(screen, 2 * grid_row + 6, 6 * grid_col + 12).pen.bg == 7;
    }
  }
  return marked;
}

// A key shows the grid; then a mark every three seconds, and three seconds
// after the twelfth the reveal ends. No key is pressed.
void MeasureReveal(GameProcess& game, Figures& figures) {
  game.Send("a");
  const Update grid = game.ExpectUpdate(2s, "the grid letters");
  std::vector<Update> marks;
  std::optional<Update> end;
  while (!end) {
    const Update update = game.ExpectUpdate(5s, Format("mark %zu", marks.size() + 1));
    if (MarkedCells(game.terminal().Copy()) > marks.size()) {
      marks.push_back(update);
    } else if (marks.size() == kMarks && update.first.mono - marks.back().first.mono > 2500ms) {
      end = update;
    } else {
      ++figures.reveal_other_updates;
    }
  }
  figures.reveal = LoadBetween(grid.at_first, end->at_first);
  figures.first_mark = Bytes{marks[0].bytes, marks[0].change};
  Bytes later;
  for (size_t i = 1; i < marks.size(); ++i) {
    later.actual += marks[i].bytes;
    later.change.cells += marks[i].change.cells;
    later.change.minimum_bytes += marks[i].change.minimum_bytes;
  }
  const size_t n = marks.size() - 1;
  figures.later_marks = Bytes{
      later.actual / n, {static_cast<int>(later.change.cells / n), later.change.minimum_bytes / n}};
  std::vector<double> lateness;
  for (const Update& mark : marks) lateness.push_back(PastSecondMs(mark.first.real));
  figures.mark_lateness_ms = StatsOf(lateness);
}

// The next turn: the space bar at once, then nothing until the time is up.
void MeasureAnswerEntry(GameProcess& game, Figures& figures) {
  game.Expect("Druk op een toets", 30s);
  game.WaitQuiet();
  game.Send("a");
  game.ExpectUpdate(2s, "the grid letters");
  game.Send(" ");
  const Seen prompt = game.Expect("Toets uw antwoord in", 3s);
  const Seen time_up = game.Expect("Uw tijd is om !!!!!", 40s);
  figures.answer = LoadBetween(prompt.sample, time_up.sample);
  figures.timeup_lateness_ms = TimeUpLatenessMs(prompt.at.real, time_up.at.real);
}

// Esc until the abort dialog shows (the game looks for Esc only at its own
// moments), then "J" back to the menu.
void AbandonGame(GameProcess& game) {
  for (int tries = 0; tries < 10; ++tries) {
    game.Send(kEsc);
    if (game.Await(Text("Spel afbreken? (J/N)"), 1500ms)) {
      game.WaitQuiet();
      game.Send("J");
      game.Expect(kMenuPrompt, 5s);
      game.WaitQuiet();
      return;
    }
  }
  Fail("the abort dialog did not open");
}

void RunDefault(const Options& options, Steady::time_point limit, Figures& figures) {
  GameProcess game(options.game, {}, limit);
  try {
    MeasureStartUp(game, figures);
    figures.menu = game.Idle(options.idle);
    MeasureInstructions(game, options, figures);
    const std::string missing = StartOnePlayerGame(game);
    if (!missing.empty()) {
      figures.game_missing = "n/a: the game is not there yet";
      figures.notes.push_back("the game is not there yet: " + missing);
    } else {
      try {
        MeasureReveal(game, figures);
        MeasureAnswerEntry(game, figures);
        AbandonGame(game);
      } catch (const std::exception& error) {
        figures.game_missing = "n/a: the game stopped short (see below)";
        figures.errors.push_back(Format("game: %s", error.what()));
      }
    }
    figures.peak_kb = game.PeakMemoryKb();
  } catch (const std::exception& error) {
    figures.errors.push_back(Format("default run: %s", error.what()));
  }
  figures.endings.push_back("default run: " + game.Quit());
}

// A shorter path with --silent: the title, the pages, and when the game is
// there a turn up to its first mark.
void RunSilent(const Options& options, Steady::time_point limit, Figures& figures) {
  GameProcess game(options.game, {"--silent"}, limit);
  try {
    if (!game.Await(ShowsTitleScreen, 5s)) {
      figures.silent_skipped = "skipped: --silent not accepted";
      figures.notes.push_back("no title screen with --silent: " + game.Quit());
      return;
    }
    game.WaitQuiet();
    OpenInstructions(game);
    for (const char* page : {"page 2", "page 3"}) {
      game.Send(kPgDn);
      game.ExpectUpdate(1s, page);
    }
    BackToMenu(game);
    if (StartOnePlayerGame(game).empty()) {
      game.Send("a");
      game.ExpectUpdate(2s, "the grid letters");
      game.ExpectUpdate(5s, "the first mark");
      AbandonGame(game);
    }
    figures.peak_silent_kb = game.PeakMemoryKb();
  } catch (const std::exception& error) {
    figures.errors.push_back(Format("--silent run: %s", error.what()));
  }
  figures.endings.push_back("--silent run: " + game.Quit());
}

// --- The report -------------------------------------------------------------

struct Row {
  std::string figure;
  std::string measured;
  std::string target;
  std::optional<bool> met;
};

std::string Describe(const Bytes& bytes) {
  const double ratio =
      bytes.change.minimum_bytes
          ? static_cast<double>(bytes.actual) / static_cast<double>(bytes.change.minimum_bytes)
          : 0;
  return Format("%zu B; minimum %zu B (%d %s); x%.2f", bytes.actual, bytes.change.minimum_bytes,
                bytes.change.cells, bytes.change.cells == 1 ? "cell" : "cells", ratio);
}

const char kMethod[] = R"(
How:
- start-up: from the exec (a close-on-exec pipe closes) to the last byte of the
  first frame: the title screen complete with its shaded border (rows 1-24) and
  "Kies een mogelijkheid", the output then quiet for 50 ms.
- an update: from its first byte until the output is quiet for 50 ms. Its
  minimum, from libvterm's screen before and after: per run of changed cells on
  a row one ESC [ row ; col H, an SGR where the pen differs from the cell sent
  before (always for the first), and the glyph's UTF-8 bytes. Of a blank's
  pen only the background, underline and reverse count.
- waits: schedstat run time and context switches of all threads between the
  start and the end of the wait; the reveal from the grid's arrival to the
  arrival of its last step, the answer entry from the prompt to the time-up.
- latency: key written to the pty until the first byte back; PgDn and PgUp by
  turns on the instructions, each after the output of the one before is quiet.
- marks: the first byte's CLOCK_REALTIME past its whole second (each mark
  follows a change of the second). Time-up: its arrival less the start of
  the 455th tick after the prompt's tick, ticks counted from local midnight
  as the game's clock counts them (the clock expires on a tick change).
- peak memory: VmHWM at the menu just before "9": the default run after all of
  the above, the --silent run after the title, the pages and a turn up to its
  first mark.

)";

void PrintReport(const Options& options, const Figures& f) {
  const std::string not_measured = f.errors.empty() ? "n/a" : "n/a: the run stopped (see below)";
  const std::string game_na = f.game_missing.empty() ? not_measured : f.game_missing;
  std::vector<Row> rows;
  // A row from a figure that may be missing: `describe` and `meets` see it when it is there.
  const auto add = [&rows](const std::string& figure, const auto& value, const std::string& na,
                           const std::string& target, auto describe, auto meets) {
    if (!value) {
      rows.push_back({figure, na, target, std::nullopt});
    } else {
      rows.push_back({figure, describe(*value), target, meets(*value)});
    }
  };
  const auto no_target = [](const auto&) { return std::optional<bool>{}; };
  const auto bytes_row = [&](const std::string& figure, const std::optional<Bytes>& value,
                             const std::string& na, const std::string& target, size_t below) {
    add(figure, value, na, target, Describe, [below](const Bytes& b) {
      return below ? std::optional<bool>{b.actual < below} : std::nullopt;
    });
  };
  const auto load_rows = [&](const std::string& wait, const std::optional<Load>& value,
                             const std::string& na, std::optional<double> most_wakeups,
                             std::optional<double> below_percent) {
    add(
        wait + ": wake-ups", value, na,
        most_wakeups
            ? (*most_wakeups == 0 ? std::string("0 /s") : Format("<= %.0f /s", *most_wakeups))
            : "-",
        [](const Load& l) {
          return Format("%.2f /s (%llu in %.1f s%s)", l.WakeupsPerSecond(),
                        static_cast<unsigned long long>(l.wakeups), l.seconds,
                        l.bytes ? Format("; %zu B sent", *l.bytes).c_str() : "");
        },
        [most_wakeups](const Load& l) {
          return most_wakeups ? std::optional<bool>{l.WakeupsPerSecond() <= *most_wakeups}
                              : std::nullopt;
        });
    add(
        wait + ": CPU", value, na, below_percent ? Format("< %.2f %%", *below_percent) : "-",
        [](const Load& l) { return Format("%.4f %% of one core", l.cpu_percent); },
        [below_percent](const Load& l) {
          return below_percent ? std::optional<bool>{l.cpu_percent < *below_percent} : std::nullopt;
        });
  };
  const auto ms = [](Millis value) { return Format("%.2f ms", value.count()); };
  const auto kib = [](long kb) {
    return Format("%ld KiB (%.2f MiB)", kb, static_cast<double>(kb) / 1024.0);
  };

  add("start-up: exec to full title screen", f.startup, not_measured, "<= 10 ms", ms,
      [](Millis m) { return std::optional<bool>{m <= 10ms}; });
  add("start-up: exec to first byte", f.first_byte, not_measured, "-", ms, no_target);
  add("peak memory (VmHWM), default", f.peak_kb, not_measured, "-", kib, no_target);
  add("peak memory (VmHWM), --silent", f.peak_silent_kb,
      f.silent_skipped.empty() ? not_measured : f.silent_skipped, "< 4 MiB", kib,
      [](long kb) { return std::optional<bool>{kb < 4096}; });
  bytes_row("bytes: title screen, first frame", f.title, not_measured, "< 7 KiB (7168 B)", 7168);
  bytes_row("bytes: first mark (3 cells)", f.first_mark, game_na, "< 50 B", 50);
  bytes_row("bytes: marks 2-12, mean", f.later_marks, game_na, "-", 0);
  bytes_row("bytes: instructions PgDn", f.page_turn, not_measured, "-", 0);
  load_rows(Format("menu wait %.0f s", Secs(options.idle).count()), f.menu, not_measured, 0.0,
            std::nullopt);
  load_rows(Format("instructions wait %.0f s", Secs(options.idle).count()), f.instructions,
            not_measured, 0.0, std::nullopt);
  load_rows("reveal, no key", f.reveal, game_na, 3.0, 0.02);
  load_rows("answer entry to time-up", f.answer, game_na, 3.0, 0.02);
  add(
      Format("key-to-screen latency (%d keys)", kLatencyKeys), f.latency_ms, not_measured,
      "median <= 1 ms",
      [](const Stats& s) { return Format("median %.3f ms, worst %.3f ms", s.median, s.worst); },
      [](const Stats& s) { return std::optional<bool>{s.median <= 1.0}; });
  add(
      "marks after the second change", f.mark_lateness_ms, game_na, "<= 2 ms late",
      [](const Stats& s) {
        return Format("median %.3f ms, worst %.3f ms (%zu marks)", s.median, s.worst, s.count);
      },
      [](const Stats& s) { return std::optional<bool>{s.worst <= 2.0}; });
  add(
      "time-up against 455 ticks", f.timeup_lateness_ms, game_na, "within 2 ms",
      [](double late) { return Format("%+.3f ms (prompt to message)", late); },
      [](double late) { return std::optional<bool>{late >= -2.0 && late <= 2.0}; });

  std::printf("Lettervloed benchmark: %s\n", options.game.c_str());
  std::printf(
      "pty 80 x 25, TERM=xterm-256color, LANG=LC_ALL=C.UTF-8, NO_COLOR unset; %s run\n"
      "wake-ups = voluntary + nonvoluntary context switches, CPU = schedstat run time,\n"
      "both summed over all threads of the game\n\n",
      options.quick ? "quick" : "full");
  std::printf("%-40s %-58s %-18s %s\n", "figure", "measured", "target", "verdict");
  for (const Row& row : rows) {
    const char* verdict = !row.met ? "" : *row.met ? "ok" : "MISSED";
    std::printf("%-40s %-58s %-18s %s\n", row.figure.c_str(), row.measured.c_str(),
                row.target.c_str(), verdict);
  }
  std::fputs(kMethod, stdout);
  if (f.reveal) std::printf("updates in the reveal other than marks: %d\n", f.reveal_other_updates);
  for (const std::string& note : f.notes) std::printf("%s\n", note.c_str());
  for (const std::string& ending : f.endings) std::printf("%s\n", ending.c_str());
  for (const std::string& error : f.errors) std::printf("error: %s\n", error.c_str());
}

std::string GameNextToSelf() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / "lettervloed";
}

const char kUsage[] =
    "Usage: lettervloed_bench [--quick] [--game PATH]\n"
    "  --quick      5 s menu and instructions waits in place of 20 s\n"
    "  --game PATH  the game to run (default: lettervloed beside this program)\n";

}  // namespace

int main(int argc, char** argv) {
  Options options{GameNextToSelf()};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
      options.idle = 5s;
    } else if (arg == "--game" && i + 1 < argc) {
      options.game = argv[++i];
    } else {
      std::fputs(kUsage, arg == "--help" ? stdout : stderr);
      return arg == "--help" ? 0 : 2;
    }
  }
  // Both runs together stay within this, whatever the game does.
  const Steady::time_point limit = Steady::now() + (options.quick ? 200s : 300s);
  Figures figures;
  try {
    RunDefault(options, limit, figures);
    RunSilent(options, limit, figures);
  } catch (const std::exception& error) {
    figures.errors.push_back(error.what());
  }
  PrintReport(options, figures);
  return figures.errors.empty() ? 0 : 1;
}
