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

  void Present(const FrameUpdate& update);
  void PollKeys(KeyBuffer& keys);
  Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until);

 private:
  void SetModes();
  void DrawCell(const CellChange& change);
  bool PlaceCursor();
  void DrawNotice();
  void UpdateSize();
  bool Settle();
  void Suspend(int signal);
  void ActOnSignals();
  void ReadInput(short revents, KeyBuffer& keys);
  void EndEscWait(KeyBuffer& keys);

  RealClock& clock_;
  WakeTimer timer_;
  SignalScope signals_;  // before the screen, so ncurses installs no handlers of its own
  CursesScreen screen_;
  bool monochrome_;
  std::optional<ColorPairs> colors_;  // where the terminal shows colours
  std::array<Glyph, 256> glyphs_;
  KeyDecoder decoder_;
  CursorPlace cursor_;
  bool shown_visible_ = true;  // the terminal starts with its cursor on
  int shown_row_ = 0;
  int shown_col_ = 0;
  bool too_small_ = false;
  // While a burst of resizes and continues goes on: when to look whether
  // another has come.
  std::optional<Nanos> settle_at_;
  int wake_fd_;
};

// A burst is over once no resize or continue has come for this long; then
// the window is drawn again, once. Meanwhile they are held back, so a storm
// of them wakes the program once in this time.
constexpr Nanos kBurstSettle = std::chrono::milliseconds(30);

CursesTerminal::State::State(RealClock& clock, const CursesOptions& options)
    : clock_(clock),
      monochrome_(options.monochrome || !has_colors()),
      colors_(monochrome_ ? std::nullopt : std::optional(StartColors())),
      glyphs_(MakeGlyphs(options.ascii_lines)),
      decoder_(LocaleIsUtf8(), options.esc_delay, TerminalKeys()),
      wake_fd_(options.wake_fd) {
  SetModes();
  UpdateSize();
  if (too_small_) DrawNotice();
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

void CursesTerminal::State::DrawCell(const CellChange& change) {
  const CellLook& look = change.look;
  const int fg = look.cell.attr & 0x0f;
  const int bg = (look.cell.attr >> 4) & 0x07;
  const bool unseen = fg == 0 && bg == 0;  // black on black: nothing to see
  const Glyph glyph = unseen || !look.glyph_shown ? Glyph{} : glyphs_[look.cell.code];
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
  if (look.device_blinks) attributes |= A_BLINK;
  const wchar_t text[2] = {glyph.character, L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes | glyph.attributes, pair, nullptr);
  mvwadd_wch(stdscr, change.index / kCols, change.index % kCols, &shown);
}

// Shows or hides the cursor and puts it in place; true when that changed
// anything. A cursor on row 25 of a 24-row window stays hidden.
bool CursesTerminal::State::PlaceCursor() {
  const bool visible = cursor_.visible && !too_small_ && cursor_.row <= LINES;
  bool changed = false;
  if (visible != shown_visible_) {
    curs_set(visible ? 1 : 0);
    leaveok(stdscr, visible ? FALSE : TRUE);
    shown_visible_ = visible;
    changed = true;
  }
  if (visible) {
    changed = changed || cursor_.row != shown_row_ || cursor_.col != shown_col_;
    wmove(stdscr, cursor_.row - 1, cursor_.col - 1);
    shown_row_ = cursor_.row;
    shown_col_ = cursor_.col;
  }
  return changed;
}

// Hands curses the cells that changed. Everything, on a cleared terminal,
// at the start and after a resize or a return from Ctrl-Z. While the window
// is too small nothing is drawn: once it fits, the wait asks for everything.
void CursesTerminal::State::Present(const FrameUpdate& update) {
  cursor_ = update.cursor;
  if (too_small_) return;
  if (update.all) {
    werase(stdscr);
    clearok(curscr, TRUE);
    shown_row_ = shown_col_ = 0;
  }
  const int rows_shown = std::min(LINES, kRows);
  for (const CellChange& change : update.cells) {
    if (change.index / kCols < rows_shown) DrawCell(change);
  }
  if (PlaceCursor() || !update.cells.empty()) wrefresh(stdscr);
}

void CursesTerminal::State::DrawNotice() {
  werase(stdscr);
  for (const NoticeLine& line : TooSmallNotice(COLS, LINES)) {
    mvwaddnstr(stdscr, line.row, line.col, line.text.c_str(), COLS);
  }
  PlaceCursor();
  clearok(curscr, TRUE);
  wrefresh(stdscr);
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

// The end of a burst of resizes and continues: the window as it is now.
// True when the screen is to be drawn again; a window too small shows the
// notice instead.
bool CursesTerminal::State::Settle() {
  settle_at_.reset();
  UpdateSize();
  if (!too_small_) return true;
  DrawNotice();
  return false;
}

// Ctrl-Z, or a read or write from the background: the terminal handed
// back and the process stopped as that signal stops it, the clock standing
// still until it goes on; then everything drawn again.
void CursesTerminal::State::Suspend(int signal) {
  clock_.Freeze();
  endwin();
  signals_.StopProcess(signal);
  clock_.Thaw();
  // The shell drew over the screen. The wait looks at the burst at once: it
  // takes the SIGCONT still pending as a resize, and draws everything again
  // when the burst has settled.
  settle_at_ = RealClock::ReadMonotonic();
}

void CursesTerminal::State::ActOnSignals() {
  signals_.EndIfAsked();
  if (const int signal = signals_.TakeSuspend()) Suspend(signal);
  if (!settle_at_ && signals_.TakeResize()) settle_at_ = RealClock::ReadMonotonic() + kBurstSettle;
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

// The time to wake is worked out afresh from console time before each
// sleep, so a freeze in between moves it. The wait ends at a key, at that
// time, or at the end of a burst of resizes and continues; a burst's
// signals themselves only move its end. While the window is too small the
// wait goes on (keys typed at the notice are dropped: nobody could see what
// they would answer).
Woken CursesTerminal::State::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  KeyBuffer unseen;
  for (;;) {
    const std::optional<Nanos> due = until ? clock_.MonotonicAt(*until) : std::nullopt;
    timer_.Set(Earlier(Earlier(due, decoder_.HeldUntil()), settle_at_));
    pollfd ready_fds[3] = {
        {STDIN_FILENO, POLLIN, 0}, {timer_.Fd(), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int ready = ppoll(ready_fds, wake_fd_ < 0 ? 2 : 3, nullptr,
                            settle_at_ ? &signals_.SettleMask() : &signals_.WaitMask());
    if (ready < 0 && errno != EINTR) signals_.EndOfInput();
    const short input = ready > 0 ? ready_fds[0].revents : short{0};
    if (ready > 0 && ready_fds[1].revents != 0) timer_.WentOff();
    ActOnSignals();
    KeyBuffer& into = too_small_ ? unseen : keys;
    const std::size_t typed = into.Size();
    if (input != 0) ReadInput(input, into);
    EndEscWait(into);
    const bool keyed = into.Size() != typed;
    unseen.Clear();
    const Nanos now = RealClock::ReadMonotonic();
    if (settle_at_ && now >= *settle_at_) {
      if (signals_.TakeHeldResize()) {
        settle_at_ = now + kBurstSettle;
      } else if (Settle()) {
        return {.repaint = true};
      }
    }
    if (too_small_) continue;
    const bool woken = ready > 0 && wake_fd_ >= 0 && ready_fds[2].revents != 0;
    if (keyed || woken || (due && now >= *due)) return {};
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

void CursesTerminal::Present(const FrameUpdate& update) {
  if (state_) state_->Present(update);
}

void CursesTerminal::PollKeys(KeyBuffer& keys) {
  if (state_) state_->PollKeys(keys);
}

Woken CursesTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  return state_ ? state_->WaitKeys(keys, until) : Woken{};
}

}  // namespace console
