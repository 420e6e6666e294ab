#include "console/curses/curses_terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/curses/color_pairs.hpp"
#include "console/curses/glyph_fallback.hpp"
#include "console/curses/signal_scope.hpp"
#include "console/curses/terminfo.hpp"
#include "console/curses/too_small_notice.hpp"
#include "console/curses/wake_timer.hpp"
#include "console/key_decoder.hpp"

namespace console {
namespace {

bool LocaleIsUtf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// True when the locale can write `glyph` and it takes one column.
bool Showable(char32_t glyph) {
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  const auto wide = static_cast<wchar_t>(glyph);
  return std::wcrtomb(bytes, wide, &state) != static_cast<std::size_t>(-1) && wcwidth(wide) == 1;
}

struct Glyph {
  wchar_t character = L' ';
  attr_t attributes = A_NORMAL;  // A_ALTCHARSET for the line-drawing set
};

// How each code is shown, on this locale and terminal. Needs the terminal
// set up (the line-drawing set comes from it).
std::array<Glyph, 256> MakeGlyphs(bool ascii_lines) {
  std::array<Glyph, 256> glyphs{};
  const auto fallbacks = GlyphFallbacks(ascii_lines, Showable);
  for (std::size_t code = 0; code < glyphs.size(); ++code) {
    const GlyphFallback fallback = fallbacks[code];
    if (fallback.source == GlyphSource::kLineDrawing) {
      const chtype line = NCURSES_ACS(fallback.character);
      glyphs[code] = {static_cast<wchar_t>(line & A_CHARTEXT), line & A_ATTRIBUTES};
    } else {
      glyphs[code].character = static_cast<wchar_t>(fallback.character);
    }
  }
  return glyphs;
}

// The colour pairs set up on the terminal, where it has colours.
ColorPairs StartColors() {
  start_color();
  // Pair 0 (what ncurses returns to after every update, and the blanks
  // around a larger window) is the terminal's own colours: that return is
  // then one short sequence, not a reset and two colours.
  use_default_colors();
  const ColorPairs pairs(COLORS, COLOR_PAIRS);
  for (const ColorPairs::Pair& pair : pairs.Pairs()) init_pair(pair.number, pair.fore, pair.back);
  return pairs;
}

}  // namespace

Nanos EscDelayFrom(const char* escdelay) {
  if (escdelay == nullptr) return kDefaultEscDelay;
  char* end = nullptr;
  const long ms = std::strtol(escdelay, &end, 10);
  if (end == escdelay || *end != '\0' || ms < 0 || ms > 10000) return kDefaultEscDelay;
  return std::chrono::milliseconds(ms);
}

BlinkStyle BlinkStyleFor(const char* term) {
  const std::string_view name = term == nullptr ? "" : term;
  const bool steady = name.find("kitty") != std::string_view::npos ||
                      name.find("alacritty") != std::string_view::npos || name == "linux";
  return steady ? BlinkStyle::kSoft : BlinkStyle::kTerminal;
}

// ---- One open session on the terminal --------------------------------------------

// The curses screen, from newterm to endwin. Checks that the terminal can
// run a full-screen program; restores the saved modes when it ends.
class CursesScreen {
 public:
  CursesScreen() {
    tcgetattr(STDIN_FILENO, &saved_modes_);
    const char* term = std::getenv("TERM");
    const std::string name = term == nullptr ? "" : term;
    if (name.empty()) throw TerminalUnavailable("TERM is not set");
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr)
      throw TerminalUnavailable("unknown terminal type '" + name + "' (TERM)");
    set_term(screen_);
    if (Capability("cup") == nullptr) {
      End();
      throw TerminalUnavailable("terminal type '" + name + "' cannot position the cursor (TERM)");
    }
    // Until its first endwin, ncurses writes out what it has after every
    // cursor move, so each update would reach the terminal in several writes
    // (each one a wake-up of the terminal's side). Ended here, before
    // anything is drawn; the first refresh comes back to full-screen mode.
    endwin();
    PrepareCrashRestore(saved_modes_, RestoreBytes());
  }
  ~CursesScreen() { End(); }
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

 private:
  void End() {
    endwin();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes_);
    delscreen(screen_);
    ForgetCrashRestore();
  }

  termios saved_modes_{};
  SCREEN* screen_ = nullptr;
};

struct CursesTerminal::State {
  State(RealClock& clock, const CursesOptions& options);
  ~State();

  void Present(const Frame& frame);
  void PollKeys(KeyBuffer& keys);
  void WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline);

 private:
  void SetModes();
  void DrawCell(int index);
  bool DrawCells(bool all);
  bool TurnBlinkPhase();
  void ShowBlinkPhase();
  bool PlaceCursor();
  void Repaint();
  void DrawNotice();
  void UpdateSize();
  void Suspend();
  void ActOnSignals();
  void ReadInput(short revents, KeyBuffer& keys);
  void EndEscWait(KeyBuffer& keys);

  RealClock& clock_;
  WakeTimer timer_;
  SignalScope signals_;  // before the screen, so ncurses installs no handlers of its own
  CursesScreen screen_;
  bool monochrome_;
  BlinkStyle blink_;
  std::optional<ColorPairs> colors_;  // where the terminal shows colours
  std::array<Glyph, 256> glyphs_;
  KeyDecoder decoder_;
  ScreenCells frame_{};  // the last frame presented
  ScreenCells drawn_{};  // what curses has been given
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = false;
  bool shown_visible_ = true;  // the terminal starts with its cursor on
  int shown_row_ = 0;
  int shown_col_ = 0;
  bool too_small_ = false;
  std::vector<int> blinking_;   // the cells shown with the blink bit, for the soft blink
  bool glyphs_hidden_ = false;  // the soft blink's phase those cells are drawn in
};

CursesTerminal::State::State(RealClock& clock, const CursesOptions& options)
    : clock_(clock),
      monochrome_(options.monochrome || !has_colors()),
      blink_(options.blink),
      colors_(monochrome_ ? std::nullopt : std::optional(StartColors())),
      glyphs_(MakeGlyphs(options.ascii_lines)),
      decoder_(LocaleIsUtf8(), options.esc_delay, TerminalKeys()) {
  SetModes();
  UpdateSize();
  Repaint();
}

CursesTerminal::State::~State() {
  if (too_small_) clock_.Thaw();
}

// Keys come raw to the decoder: no echo, no line editing, Enter as CR, and
// Ctrl-S, Ctrl-Q and Ctrl-V as keys; Ctrl-C and Ctrl-Z stay signals.
void CursesTerminal::State::SetModes() {
  cbreak();
  noecho();
  nonl();
  typeahead(-1);  // finish every update even while keys wait
  leaveok(stdscr, TRUE);
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  def_prog_mode();  // so a return from Ctrl-Z brings these modes back
}

void CursesTerminal::State::DrawCell(int index) {
  const Cell cell = frame_[index];
  const int fg = cell.attr & 0x0f;
  const int bg = (cell.attr >> 4) & 0x07;
  const bool blink = (cell.attr & 0x80) != 0;
  const bool unseen = fg == 0 && bg == 0;  // black on black: nothing to see
  const bool hidden = blink && blink_ == BlinkStyle::kSoft && glyphs_hidden_;
  const Glyph glyph = unseen || hidden ? Glyph{} : glyphs_[cell.code];
  short pair = 0;
  attr_t attributes = A_NORMAL;
  if (!monochrome_) {
    const ColorPairs::Shown shown = colors_->Of(unseen ? 7 : fg, bg);
    pair = shown.pair;
    if (shown.bold) attributes |= A_BOLD;
  } else {
    // The monochrome way: a bright foreground is bold, a light background
    // reverse video.
    if (fg & 8) attributes |= A_BOLD;
    if (bg != 0) attributes |= A_REVERSE;
  }
  if (blink && blink_ == BlinkStyle::kTerminal) attributes |= A_BLINK;
  const wchar_t text[2] = {glyph.character, L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes | glyph.attributes, pair, nullptr);
  mvwadd_wch(stdscr, index / kCols, index % kCols, &shown);
  drawn_[index] = cell;
}

// Shows or hides the cursor and puts it in place; true when that changed
// anything. A cursor on row 25 of a 24-row window stays hidden.
bool CursesTerminal::State::PlaceCursor() {
  const bool visible = cursor_visible_ && !too_small_ && cursor_row_ <= LINES;
  bool changed = false;
  if (visible != shown_visible_) {
    curs_set(visible ? 1 : 0);
    leaveok(stdscr, visible ? FALSE : TRUE);
    shown_visible_ = visible;
    changed = true;
  }
  if (visible) {
    changed = changed || cursor_row_ != shown_row_ || cursor_col_ != shown_col_;
    wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
    shown_row_ = cursor_row_;
    shown_col_ = cursor_col_;
  }
  return changed;
}

void CursesTerminal::State::Present(const Frame& frame) {
  frame_ = frame.cells;
  cursor_row_ = frame.cursor_row;
  cursor_col_ = frame.cursor_col;
  cursor_visible_ = frame.cursor_visible;
  if (too_small_) return;
  const bool drew = DrawCells(false);
  if (PlaceCursor() || drew) wrefresh(stdscr);
}

// Hands curses the cells that differ from what it was given (all of them
// when `all`), and the blinking ones when the soft blink's phase has turned;
// true when it drew any.
bool CursesTerminal::State::DrawCells(bool all) {
  const bool soft = blink_ == BlinkStyle::kSoft;
  const bool turned = soft && TurnBlinkPhase();
  blinking_.clear();
  bool drew = false;
  const int cells = std::min(LINES, kRows) * kCols;
  for (int index = 0; index < cells; ++index) {
    const bool blinks = soft && (frame_[index].attr & 0x80) != 0;
    if (blinks) blinking_.push_back(index);
    if (!all && drawn_[index] == frame_[index] && !(turned && blinks)) continue;
    DrawCell(index);
    drew = true;
  }
  return drew;
}

// The soft blink's phase now; true when it differs from the one the blinking
// cells were drawn in.
bool CursesTerminal::State::TurnBlinkPhase() {
  const bool hidden = !BlinkGlyphShown(clock_.Now());
  const bool turned = hidden != glyphs_hidden_;
  glyphs_hidden_ = hidden;
  return turned;
}

// A turn of the phase that no frame has shown yet: only the blinking cells
// drawn again, the cursor back in its place. Done before each sleep, so a
// turn that ends the wait too (the reveal's change of the second) goes out
// with the frame the program draws there.
void CursesTerminal::State::ShowBlinkPhase() {
  if (blinking_.empty() || too_small_ || !TurnBlinkPhase()) return;
  for (int index : blinking_) DrawCell(index);
  PlaceCursor();
  wrefresh(stdscr);
}

// Everything drawn again, on a cleared terminal: after a resize, a return
// from Ctrl-Z, and at the start.
void CursesTerminal::State::Repaint() {
  werase(stdscr);
  if (too_small_) {
    DrawNotice();
  } else {
    DrawCells(true);
  }
  shown_row_ = shown_col_ = 0;
  PlaceCursor();
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void CursesTerminal::State::DrawNotice() {
  for (const NoticeLine& line : TooSmallNotice(COLS, LINES)) {
    mvwaddnstr(stdscr, line.row, line.col, line.text.c_str(), COLS);
  }
}

// Takes the window's size from the terminal; a window too small freezes the
// clock until it is large enough again.
void CursesTerminal::State::UpdateSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  const bool small = WindowTooSmall(COLS, LINES);
  if (small == too_small_) return;
  too_small_ = small;
  if (small) {
    clock_.Freeze();
  } else {
    clock_.Thaw();
  }
}

// Ctrl-Z: the terminal handed back and the process stopped, the clock
// standing still until it goes on; then everything drawn again.
void CursesTerminal::State::Suspend() {
  clock_.Freeze();
  endwin();
  signals_.StopProcess();
  UpdateSize();
  Repaint();  // the refresh brings the full-screen modes back
  clock_.Thaw();
}

void CursesTerminal::State::ActOnSignals() {
  signals_.EndIfAsked();
  if (signals_.TakeSuspend()) Suspend();
  if (signals_.TakeResize()) {
    UpdateSize();
    Repaint();
  }
}

// At most one read of a few KB a call, so a flood of pasted text keeps the
// program responsive (the key buffer drops what it cannot hold).
void CursesTerminal::State::ReadInput(short revents, KeyBuffer& keys) {
  if ((revents & POLLIN) == 0) {
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) signals_.EndOfInput();
    return;
  }
  char bytes[4096];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.Push(std::string_view(bytes, static_cast<std::size_t>(count)),
                  RealClock::ReadMonotonic(), keys);
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    signals_.EndOfInput();
  }
}

void CursesTerminal::State::EndEscWait(KeyBuffer& keys) {
  if (decoder_.HeldUntil()) decoder_.WaitOver(RealClock::ReadMonotonic(), keys);
}

void CursesTerminal::State::PollKeys(KeyBuffer& keys) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) > 0) ReadInput(input.revents, keys);
  EndEscWait(keys);
}

// The deadline is the timer's, worked out afresh from console time before
// each sleep, so a freeze in between moves it. A soft blink's turn ends the
// sleep too, but not the wait. While the window is too small the wait goes
// on (keys typed at the notice are dropped: nobody could see what they would
// answer).
void CursesTerminal::State::WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline) {
  KeyBuffer unseen;
  for (;;) {
    ShowBlinkPhase();
    std::optional<Nanos> until = deadline ? clock_.MonotonicAt(*deadline) : std::nullopt;
    until = Earlier(until, decoder_.HeldUntil());
    const bool blinking = !blinking_.empty() && !too_small_;
    timer_.Set(blinking ? Earlier(until, clock_.MonotonicAt(NextBlinkTurn(clock_.Now()))) : until);
    pollfd ready_fds[2] = {{STDIN_FILENO, POLLIN, 0}, {timer_.Fd(), POLLIN, 0}};
    const int ready = ppoll(ready_fds, 2, nullptr, &signals_.WaitMask());
    if (ready < 0 && errno != EINTR) signals_.EndOfInput();
    const short input = ready > 0 ? ready_fds[0].revents : short{0};
    if (ready > 0 && ready_fds[1].revents != 0) timer_.WentOff();
    ActOnSignals();
    KeyBuffer& into = too_small_ ? unseen : keys;
    if (input != 0) ReadInput(input, into);
    EndEscWait(into);
    unseen.Clear();
    if (too_small_) continue;
    const bool only_turned =
        ready > 0 && input == 0 && !(until && RealClock::ReadMonotonic() >= *until);
    if (!only_turned) return;
  }
}

// ---- CursesTerminal ------------------------------------------------------------------

CursesTerminal::CursesTerminal(RealClock& clock, const CursesOptions& options)
    : clock_(clock), options_(options) {}

CursesTerminal::~CursesTerminal() {
  Close();
}

void CursesTerminal::Open() {
  if (state_) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalUnavailable("standard input and output must be a terminal");
  }
  state_ = std::make_unique<State>(clock_, options_);
}

void CursesTerminal::Close() {
  state_.reset();
}

bool CursesTerminal::IsMonochrome() const {
  return options_.monochrome || (state_ && !has_colors());
}

void CursesTerminal::Present(const Frame& frame) {
  if (state_) state_->Present(frame);
}

void CursesTerminal::PollKeys(KeyBuffer& keys) {
  if (state_) state_->PollKeys(keys);
}

void CursesTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline) {
  if (state_) state_->WaitKeys(keys, deadline);
}

}  // namespace console
