/*
 * Runs a program in a detached tmux server and reads its screen back as plain rows or as cells
 * with colours. The session's methods reach the server through Tmux, which starts a tmux client
 * for one command line, waits for it and returns what it printed. The constructor builds the whole
 * launch command and the destructor ends the server, so a session object must outlive the use of
 * its pane. Captured text goes through PaneImage::FromSgr, which replays the colour sequences over
 * the characters. The waiting methods share Poll, which takes a fresh capture on each try.
 */
#include "tests/e2e/tmux_session.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "console/utf8.hpp"
#include "tests/support/child_process.hpp"

namespace e2e {
namespace {

// Everything runs in a UTF-8 locale, so glyphs come back as they were shown.
constexpr const char* kLocale = "LC_ALL=C.UTF-8";

// Runs `args` (found on PATH) with no input; nothing when it cannot run.
std::optional<support::ChildProcess::Ran> Run(const std::vector<std::string>& args) {
  try {
    return support::RunChild({.argv = args, .set_env = {kLocale}});
  } catch (const support::ChildError&) {
    // Callers must test the result before reading from it: MissingTools takes nothing to mean tmux
    // is absent, and Tmux turns it into an empty string.
    return std::nullopt;
  }
}

// A final newline adds no empty row, but blank rows in between are kept: "a\n\nb\n" gives "a", ""
// and "b", so an index still matches a pane row.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The terminal type inside tmux: tmux's own where this machine knows it.
std::string InnerTerm() {
  // The fallback also covers a machine where infocmp itself cannot be started.
  const auto known = Run({"infocmp", "tmux-256color"});
  return known && known->exit.status == 0 ? "tmux-256color" : "screen-256color";
}

// Applies one SGR sequence's parameters ("1;97;41") to `cell`.
void ApplySgr(const std::string& params, ShownCell& cell) {
  std::vector<int> numbers;
  std::string number;
  // The added ";" flushes the last number: "1;97;41" gives 1, 97 and 41. An empty string gives a
  // single 0, so the short reset sequence works like an explicit one.
  for (char c : params + ";") {
    if (c == ';' || c == ':') {
      numbers.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      number.clear();
    } else {
      number.push_back(c);
    }
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      cell = ShownCell{};
    } else if (n == 1) {
      cell.bold = true;
    } else if (n == 5) {
      cell.blink = true;
    } else if (n == 7) {
      cell.reverse = true;
    } else if (n == 22) {
      cell.bold = false;
    } else if (n == 25) {
      cell.blink = false;
    } else if (n == 27) {
      cell.reverse = false;
    } else if (n >= 30 && n <= 37) {
      cell.fg = n - 30;
    } else if (n >= 40 && n <= 47) {
      cell.bg = n - 40;
    } else if (n >= 90 && n <= 97) {
      // Bright colours follow the eight plain ones: 97 becomes 15, and 41 in the branch above
      // becomes 1.
      cell.fg = n - 90 + 8;
    } else if (n >= 100 && n <= 107) {
      cell.bg = n - 100 + 8;
    } else if (n == 39) {
      cell.fg = -1;
    } else if (n == 49) {
      // Indexed colour takes three numbers: 38, 5, 15 sets the foreground to 15. The size check
      // keeps a cut-off sequence from reading past the end.
      cell.bg = -1;
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? cell.fg : cell.bg) = numbers[i + 2];
      // Skips the two numbers already used; otherwise the 5 would be read again as blink.
      i += 2;
    }
  }
}

constexpr unsigned char kShiftOut = 0x0e;
constexpr unsigned char kShiftIn = 0x0f;

// What a terminal shows for the characters of its line-drawing set (the
// VT100 graphics set); other characters stand for themselves.
std::string LineDrawingGlyph(const std::string& c) {
  // The two tables run in parallel, 25 entries each, so an insertion in one needs the same place
  // in the other. For example, "q" is at index 11 and gives "─".
  static constexpr std::string_view kFrom = "`afgjklmnopqrstuvwxyz{|}~";
  static const char* const kTo[] = {"◆", "▒", "°", "±", "┘", "┐", "┌", "└", "┼", "⎺", "⎻", "─", "⎼",
                                    "⎽", "├", "┤", "┴", "┬", "│", "≤", "≥", "π", "≠", "£", "·"};
  // Only single bytes are looked up; a glyph of several bytes passes through unchanged.
  const std::size_t at = c.size() == 1 ? kFrom.find(c[0]) : std::string_view::npos;
  return at == std::string_view::npos ? c : kTo[at];
}

}  // namespace

std::optional<std::string> MissingTools() {
  if (!Run({"tmux", "-V"})) {
    return "tmux is not installed: the end-to-end tests need it (Debian package tmux)";
  }
  return std::nullopt;
}

std::string ProgramPath() {
  if (const char* path = std::getenv("LETTERVLOED_BINARY")) return path;
  return LETTERVLOED_BINARY_PATH;
}

std::string RunnerPath() {
  return E2E_RUNNER_PATH;
}

std::vector<std::string> ProgramArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// ---- PaneImage ----------------------------------------------------------------

PaneImage PaneImage::FromSgr(const std::string& captured) {
  PaneImage image;
  // The pen is not reset at a newline: attributes carry into the next row until a sequence changes
  // them.
  ShownCell pen;
  bool line_drawing = false;  // tmux marks its cells with shift out ... shift in
  std::vector<ShownCell> row;
  for (std::size_t i = 0; i < captured.size();) {
    const auto c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      image.cells_.push_back(std::move(row));
      // A moved-from vector has no guaranteed content, so it is emptied before the next row is
      // collected.
      row.clear();
      ++i;
    } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      // Looks for the byte that closes the sequence, 0x40 to 0x7e. Only "m" changes the pen; other
      // sequences are skipped whole. When the capture ends first, i passes the end and the loop
      // stops.
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7e)) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        ApplySgr(captured.substr(i + 2, end - i - 2), pen);
      }
      i = end + 1;
    } else if (c == kShiftOut || c == kShiftIn) {
      line_drawing = c == kShiftOut;
      ++i;
    } else if (c < 0x20) {
      ++i;
    } else {
      // One decoded character makes one cell, however many bytes it has, so column numbers count
      // characters and not bytes.
      const std::size_t length =
          console::utf8::DecodeFirst(std::string_view(captured).substr(i)).length;
      ShownCell cell = pen;
      cell.glyph = captured.substr(i, length);
      if (line_drawing) cell.glyph = LineDrawingGlyph(cell.glyph);
      row.push_back(cell);
      i += length;
    }
  }
  // Keeps a last row that has no newline after it.
  if (!row.empty()) image.cells_.push_back(std::move(row));
  return image;
}

const ShownCell& PaneImage::At(int row, int col) const {
  // Stands for positions outside the image. Its -2 differs from real colours and from -1, the
  // default, so a colour check there cannot match by accident.
  static const ShownCell kNone{"", -2, -2};
  if (row < 1 || row > Rows()) return kNone;
  const auto& cells = cells_[row - 1];
  return col >= 1 && col <= static_cast<int>(cells.size()) ? cells[col - 1] : kNone;
}

// Columns outside the image add nothing, so the result can be shorter than the range asked for.
std::string PaneImage::Text(int row, int first, int last) const {
  std::string text;
  for (int col = first; col <= last; ++col) text += At(row, col).glyph;
  return text;
}

// ---- TmuxSession ----------------------------------------------------------------

TmuxSession::TmuxSession(const Launch& launch) {
  static std::atomic<int> sessions{0};
  // The process id separates test programs running at once, and the atomic counter separates
  // sessions within one of them.
  socket_ = "lettervloed-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  // The command: the runner, then the program with a clean environment of
  // its own (no NO_COLOR or ESCDELAY from whoever runs the tests).
  std::vector<std::string> command = {RunnerPath()};
  if (launch.stdin_null) command.push_back("--stdin-null");
  for (const char* word : {"env", "-u", "NO_COLOR", "-u", "ESCDELAY", kLocale}) {
    command.push_back(word);
  }
  // These come after the locale because env lets a later assignment win, so a launch with LC_ALL=C
  // overrides it. They must stay before the program's path, where env stops reading assignments.
  command.insert(command.end(), launch.environment.begin(), launch.environment.end());
  command.push_back(ProgramPath());
  command.insert(command.end(), launch.args.begin(), launch.args.end());

  // One client call carries all these commands, since a server without sessions exits by default.
  // The options come before new-session so that the pane starts with the right terminal type, and
  // with the status line off it gets the full height.
  std::vector<std::string> args = {"start-server",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-terminal",
                                   InnerTerm(),
                                   ";",
                                   "set-option",
                                   "-g",
                                   "escape-time",
                                   "0",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "status",
                                   "off",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-s",
                                   "e2e",
                                   "-x",
                                   std::to_string(launch.cols),
                                   "-y",
                                   std::to_string(launch.rows)};
  args.insert(args.end(), command.begin(), command.end());
  Tmux(args);
  // Asked while the server is alive, because the destructor needs the path after the server has
  // gone.
  socket_path_ = Format("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  if (!socket_path_.empty()) unlink(socket_path_.c_str());  // tmux leaves it behind
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  // The empty configuration file keeps the user's own tmux settings from changing the results.
  std::vector<std::string> full = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  full.insert(full.end(), args.begin(), args.end());
  const auto ran = Run(full);
  // A client that cannot run looks like an empty screen, so waits for text end in a timeout and
  // not in an exception.
  return ran ? ran->out : "";
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::Paste(const std::string& text) {
  char path[] = "/tmp/lettervloed-e2e-paste-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("no file for the paste");
  // write may take only part of the text, so the loop goes on from the first byte not yet written.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  // The file may be removed only after this call, which loads it into a buffer; -d then drops the
  // buffer once it is pasted.
  Tmux({"load-buffer", "-b", "paste", path, ";", "paste-buffer", "-d", "-b", "paste", "-t", "e2e"});
  unlink(path);
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::Rows() {
  return Lines(Tmux({"capture-pane", "-p", "-t", "e2e"}));
}

PaneImage TmuxSession::Image() {
  // -e keeps the colour sequences and -N the trailing spaces, so blank cells up to the right edge
  // can be checked for their background.
  return PaneImage::FromSgr(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"}));
}

std::string TmuxSession::Dump() {
  std::string dump;
  for (const std::string& row : Rows()) dump += row + "\n";
  return dump;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string value = Tmux({"display-message", "-p", "-t", "e2e", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::ProgramPid() {
  const std::string runner = Format("#{pane_pid}");
  // tmux runs a command given as separate words without a shell, so the pane's process is the
  // runner. env replaces itself with the program, so the child's id is the program's. If nothing
  // can be read, pid stays 0.
  std::ifstream children("/proc/" + runner + "/task/" + runner + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

bool TmuxSession::Poll(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition is tried before the clock is looked at, so a timeout of 0ms still gives one
    // check, and a change during the last sleep is still seen.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                          std::chrono::milliseconds timeout) {
  return Poll([&] { return done(Rows()); }, timeout);
}

bool TmuxSession::WaitForImage(const std::function<bool(const PaneImage&)>& done,
                               std::chrono::milliseconds timeout) {
  return Poll([&] { return done(Image()); }, timeout);
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitFor(
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          // The search stays within one row: text that wraps onto the next is not found.
          if (row.find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

std::optional<Ending> TmuxSession::WaitForEnd(std::chrono::milliseconds timeout) {
  std::optional<Ending> ending;
  WaitFor(
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
          int status = 0, signal = 0;
          char modes[16] = {};
          // All three fields must be read, so a report drawn only in part is tried again at the
          // next poll. "runner: exit=-1 signal=15 modes=same" gives -1, 15 and true. The width 15
          // leaves room for the closing null in modes.
          if (std::sscanf(row.c_str(), "runner: exit=%d signal=%d modes=%15s", &status, &signal,
                          modes) == 3) {
            ending = Ending{status, signal, std::strcmp(modes, "same") == 0};
            return true;
          }
        }
        return false;
      },
      timeout);
  // Still empty when the time ran out without a report.
  return ending;
}

}  // namespace e2e
