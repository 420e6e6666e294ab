// The built program in a real terminal emulator: a tmux server of its own on
// a private socket, keys typed with send-keys, the screen read back with
// capture-pane (text, and colours as SGR sequences), polling for what should
// appear instead of sleeping.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/screen_checks.hpp"

namespace e2e {

using namespace std::chrono_literals;

// Colours as the terminal numbers them.
using support::sgr::kBlack;
using support::sgr::kBlue;
using support::sgr::kBrightWhite;
using support::sgr::kLightGrey;
using support::sgr::kRed;

// Why end-to-end tests cannot run here (no tmux), or none when they can.
std::optional<std::string> MissingTools();

// A fixture for tests in tmux: skipped, with the reason, where they cannot run.
template <typename Base = testing::Test>
class InTmux : public Base {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  }
};

// The built game and the runner that reports how it ended.
std::string ProgramPath();
std::string RunnerPath();
// The game's command line: its path, then `args`.
std::vector<std::string> ProgramArgv(const std::vector<std::string>& args);

// One cell as the terminal shows it. Colours are SGR colour numbers: 0..7,
// 8..15 for the bright ones, -1 for the terminal's default.
struct ShownCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The pane, rows and columns from 1.
class PaneImage {
 public:
  // Parses `capture-pane -p -e -N` output. Characters in the terminal's
  // line-drawing set come back as the glyphs it shows for them.
  static PaneImage FromSgr(const std::string& captured);
  const ShownCell& At(int row, int col) const;
  int Rows() const { return static_cast<int>(cells_.size()); }
  // The glyphs of columns `first`..`last` of row `row`.
  std::string Text(int row, int first, int last) const;

 private:
  std::vector<std::vector<ShownCell>> cells_;
};

// How the program ended, as the runner saw it.
struct Ending {
  int exit_status;  // -1 when a signal ended it
  int signal;       // 0 when it exited
  bool modes_restored;
};

struct Launch {
  std::vector<std::string> args{};         // after the program's path
  std::vector<std::string> environment{};  // NAME=value for the program
  int cols = 80;
  int rows = 25;
  bool stdin_null = false;  // input from /dev/null instead of the terminal
};

class TmuxSession {
 public:
  explicit TmuxSession(const Launch& launch);
  ~TmuxSession();  // kills the server, whatever happened
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types keys by tmux's names ("Escape", "C-c", "9", "PageDown").
  void SendKeys(const std::vector<std::string>& keys);
  // Pastes `text` into the pane as it is, as fast as the program reads it.
  void Paste(const std::string& text);
  void Resize(int cols, int rows);

  // The plain rows of the pane (trailing blanks dropped), and its colours.
  std::vector<std::string> Rows();
  PaneImage Image();
  // The whole pane as text, for failure messages.
  std::string Dump();

  // Polls until `done` holds for the pane's rows, or `timeout` passes.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
               std::chrono::milliseconds timeout = 5s);
  // The same for the pane's image, glyphs and colours.
  bool WaitForImage(const std::function<bool(const PaneImage&)>& done,
                    std::chrono::milliseconds timeout = 5s);
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = 5s);
  // Waits for the runner's report of the program's end.
  std::optional<Ending> WaitForEnd(std::chrono::milliseconds timeout = 5s);

  // A tmux format of the pane, such as "#{alternate_on}".
  std::string Format(const std::string& format);
  // The program's process id (the runner's child); 0 when it is not running.
  int ProgramPid();

 private:
  std::string Tmux(const std::vector<std::string>& args);
  static bool Poll(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  std::string socket_;
  std::string socket_path_;
};

}  // namespace e2e
