#include "console/curses/curses_terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/key_decoder.hpp"

namespace console {
namespace {

// ---- Signals ---------------------------------------------------------------
// The signals the program acts on are blocked except inside ppoll, so their
// handlers run only there and just set a flag; the wait acts on it. PollKeys
// and Present never unblock them: a signal that comes while the program is
// busy is seen at its next wait, which it reaches within milliseconds.
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    g_resized = 1;
  } else if (signal == SIGTSTP) {
    g_suspend = 1;
  } else {
    g_stop_signal = signal;
  }
}

// What a crash handler needs to hand the terminal back, prepared while the
// program runs so the handler itself makes only async-signal-safe calls.
struct CrashRestore {
  termios modes{};
  bool have_modes = false;
  char bytes[256]{};  // attributes off, cursor on, alternate screen off
  std::size_t length = 0;
  struct sigaction previous[std::size(kCrashSignals)]{};
};
CrashRestore g_crash;

extern "C" void OnCrash(int signal, siginfo_t* info, void*) {
  if (g_crash.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_crash.modes);
  if (g_crash.length > 0) {
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, g_crash.bytes, g_crash.length);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &g_crash.previous[i], nullptr);
  }
  // A fault happens again on return, now with the previous action; a signal
  // that was sent (kill, abort) must be sent again.
  if (info->si_code <= 0) raise(signal);
}

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

// Installs the handlers and blocks the handled signals; puts everything back
// when it goes. Signals the parent set to be ignored (nohup) stay ignored.
class SignalScope {
 public:
  SignalScope() {
    g_resized = 0;
    g_suspend = 0;
    g_stop_signal = 0;
    const sigset_t handled = HandledSet();
    sigprocmask(SIG_BLOCK, &handled, &saved_mask_);
    wait_mask_ = saved_mask_;
    for (int signal : kHandledSignals) sigdelset(&wait_mask_, signal);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i], nullptr, &saved_[i]);
      if (saved_[i].sa_handler != SIG_IGN) sigaction(kHandledSignals[i], &action, nullptr);
    }
    struct sigaction crash {};
    crash.sa_sigaction = OnCrash;
    crash.sa_flags = SA_SIGINFO;
    sigemptyset(&crash.sa_mask);
    g_crash.have_modes = false;
    g_crash.length = 0;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
      sigaction(kCrashSignals[i], &crash, &g_crash.previous[i]);
    }
  }

  ~SignalScope() {
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
      sigaction(kCrashSignals[i], &g_crash.previous[i], nullptr);
    }
    // Unblocked first, while a late signal only sets a flag.
    sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i], &saved_[i], nullptr);
    }
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

  // The mask inside ppoll: as before, with the handled signals let through.
  const sigset_t& WaitMask() const { return wait_mask_; }

 private:
  sigset_t saved_mask_{};
  sigset_t wait_mask_{};
  struct sigaction saved_[std::size(kHandledSignals)]{};
};

// The stop asked for by a signal, or the end of input: both end the program.
[[noreturn]] void EndOfInput() {
  sigset_t pending;
  sigpending(&pending);
  if (g_stop_signal == 0 && sigismember(&pending, SIGHUP)) g_stop_signal = SIGHUP;
  if (g_stop_signal != 0) throw ProgramExit{128 + g_stop_signal, g_stop_signal};
  throw ProgramExit{1, 0};
}

// ---- The wait's deadline -----------------------------------------------------
// ppoll's own timeout is relative, and the kernel lets it run late by its
// timer slack, 0.1% of the time waited (a millisecond a second). An absolute
// CLOCK_MONOTONIC timerfd in the poll set goes off at its moment.
class WakeTimer {
 public:
  WakeTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
    if (fd_ < 0) throw TerminalUnavailable(std::string("no timer: ") + std::strerror(errno));
  }
  ~WakeTimer() { close(fd_); }
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  int Fd() const { return fd_; }

  // Goes off at CLOCK_MONOTONIC reading `at` (at once for one past), or never
  // without one. A timer already set so, and not gone off, costs no call.
  void Set(std::optional<Nanos> at) {
    if (at == armed_) return;
    itimerspec spec{};
    // An all-zero time would disarm it.
    if (at) spec.it_value = ToTimespec(std::max(*at, Nanos(1)));
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
    armed_ = at;
  }

  // The descriptor stays readable until the next Set, which arms the timer
  // afresh (or disarms it) and so quiets it: no read needed.
  void WentOff() { armed_ = kGoneOff; }

 private:
  static constexpr Nanos kGoneOff = Nanos::min();  // no deadline is this

  int fd_;
  std::optional<Nanos> armed_;  // as the kernel has it
};

std::optional<Nanos> Earlier(std::optional<Nanos> a, std::optional<Nanos> b) {
  return a && b ? std::min(*a, *b) : a ? a : b;
}

// ---- Capabilities ------------------------------------------------------------

// A capability string, if the terminal has one.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Appends `value` without its padding ("$<5>"), which only putp understands.
void AppendUnpadded(std::string& out, const char* value) {
  for (const char* p = value; p != nullptr && *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
}

// The keys whose sequences the terminal's entry names.
std::vector<KeySequence> TerminalKeys() {
  const std::pair<const char*, Text> names[] = {
      {"kcuu1", key::kUp},   {"kcud1", key::kDown}, {"kcub1", key::kLeft}, {"kcuf1", key::kRight},
      {"khome", key::kHome}, {"kend", key::kEnd},   {"kpp", key::kPgUp},   {"knp", key::kPgDn},
      {"kich1", key::kIns},  {"kdch1", key::kDel},  {"kent", key::kEnter}, {"kf1", key::F(1)},
      {"kf2", key::F(2)},    {"kf3", key::F(3)},    {"kf4", key::F(4)},    {"kf5", key::F(5)},
      {"kf6", key::F(6)},    {"kf7", key::F(7)},    {"kf8", key::F(8)},    {"kf9", key::F(9)},
      {"kf10", key::F(10)},
  };
  std::vector<KeySequence> keys;
  for (const auto& [name, key] : names) {
    if (const char* bytes = Capability(name)) keys.push_back({bytes, key});
  }
  return keys;
}

bool LocaleIsUtf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// ---- Glyphs ------------------------------------------------------------------

// ASCII stand-ins for codes 128..255, where neither the locale nor the
// terminal's line-drawing set can show the glyph: letters without their
// accents, lines as - | +, shades and blocks as : % #.
constexpr std::string_view kAsciiStandIns =
    "CueaaaaceeeiiiAA"   // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--//!<>"   // á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":%#|++++++|+++++"   // ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++-++"   // └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"   // α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><()/~o..vn2# ";  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

// The arms of the box-drawing codes 179..218, single and double alike, for
// the terminal's line-drawing set, which has single lines only.
enum Arm : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
constexpr unsigned kUD = kUp | kDown, kLR = kLeft | kRight, kAll = kUD | kLR;
// clang-format off
constexpr unsigned kBoxArms[] = {
    kUD,            kUD | kLeft,    kUD | kLeft,    kUD | kLeft,     // │ ┤ ╡ ╢
    kDown | kLeft,  kDown | kLeft,  kUD | kLeft,    kUD,             // ╖ ╕ ╣ ║
    kDown | kLeft,  kUp | kLeft,    kUp | kLeft,    kUp | kLeft,     // ╗ ╝ ╜ ╛
    kDown | kLeft,  kUp | kRight,   kLR | kUp,      kLR | kDown,     // ┐ └ ┴ ┬
    kUD | kRight,   kLR,            kAll,           kUD | kRight,    // ├ ─ ┼ ╞
    kUD | kRight,   kUp | kRight,   kDown | kRight, kLR | kUp,       // ╟ ╚ ╔ ╩
    kLR | kDown,    kUD | kRight,   kLR,            kAll,            // ╦ ╠ ═ ╬
    kLR | kUp,      kLR | kUp,      kLR | kDown,    kLR | kDown,     // ╧ ╨ ╤ ╥
    kUp | kRight,   kUp | kRight,   kDown | kRight, kDown | kRight,  // ╙ ╘ ╒ ╓
    kAll,           kAll,           kUp | kLeft,    kDown | kRight,  // ╫ ╪ ┘ ┌
};
// clang-format on
constexpr int kFirstBox = 179;
static_assert(std::size(kBoxArms) == 218 - kFirstBox + 1);

// The line-drawing character of a line, shade or block code, if it has one.
std::optional<chtype> LineDrawing(int code) {
  if (code >= kFirstBox && code <= 218) {
    switch (kBoxArms[code - kFirstBox]) {
      case kUD:
        return ACS_VLINE;
      case kLR:
        return ACS_HLINE;
      case kDown | kRight:
        return ACS_ULCORNER;
      case kDown | kLeft:
        return ACS_URCORNER;
      case kUp | kRight:
        return ACS_LLCORNER;
      case kUp | kLeft:
        return ACS_LRCORNER;
      case kUD | kRight:
        return ACS_LTEE;
      case kUD | kLeft:
        return ACS_RTEE;
      case kLR | kDown:
        return ACS_TTEE;
      case kLR | kUp:
        return ACS_BTEE;
      default:
        return ACS_PLUS;
    }
  }
  if (code == 176 || code == 177) return ACS_CKBOARD;  // ░ ▒
  if (code == 178 || code == 219) return ACS_BLOCK;    // ▓ █
  return std::nullopt;
}

bool IsLineOrShade(int code) {
  return code >= 176 && code <= 223;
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

// How each code is shown: its own glyph where the locale can write it, else
// the terminal's line-drawing set, else an ASCII stand-in. Codes below 32 show
// as blanks. Needs the terminal set up (the line-drawing set comes from it).
std::array<Glyph, 256> MakeGlyphs(bool ascii_lines) {
  std::array<Glyph, 256> glyphs{};
  for (int code = 32; code < 256; ++code) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(code));
    const bool ascii_only = ascii_lines && IsLineOrShade(code);
    if (code < 127 || (!ascii_only && Showable(glyph))) {
      glyphs[code].character = static_cast<wchar_t>(glyph);
    } else if (const auto line = LineDrawing(code); line && !ascii_only) {
      glyphs[code] = {static_cast<wchar_t>(*line & A_CHARTEXT), *line & A_ATTRIBUTES};
    } else {
      glyphs[code].character = code == 127 ? L'^' : kAsciiStandIns[code - 128];
    }
  }
  return glyphs;
}

// ---- Colours -------------------------------------------------------------------
// PC colour numbers 0..7 as curses colours (PC 1 is blue, curses 1 is red).
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// One colour pair per foreground and background: pair 1 + bg * foregrounds + fg
// where the terminal has the pairs. The 64 pairs of an 8-colour terminal lack
// one: there pair bg * 8 + fg, and black on black (pair 0, the terminal's own
// colours) is never asked for, as those cells are drawn blank in light grey on
// black; dark grey on black (bold black) turns light grey there.
class Palette {
 public:
  explicit Palette(bool enabled) {
    if (!enabled) return;
    start_color();
    // Pair 0 (what ncurses returns to after every update, and the blanks
    // around a larger window) is the terminal's own colours: that return is
    // then one short sequence, not a reset and two colours.
    use_default_colors();
    foregrounds_ = COLORS >= 16 && COLOR_PAIRS > 16 * 8 ? 16 : 8;
    offset_ = COLOR_PAIRS > foregrounds_ * 8 ? 1 : 0;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds_; ++fg) {
        const short pair = PairOf(fg, bg);
        if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
  // The pair and attributes of PC colours `fg` (0..15) on `bg` (0..7).
  std::pair<short, attr_t> Colors(int fg, int bg) const {
    const short back = kCursesColor[bg];
    short fore = kCursesColor[fg & 7];
    attr_t attributes = A_NORMAL;
    if (fg & 8) {
      if (foregrounds_ == 16) {
        fore = static_cast<short>(fore + 8);
      } else {
        attributes |= A_BOLD;
      }
    }
    const short pair = PairOf(fore, back);
    if (pair == 0) return {PairOf(COLOR_WHITE, COLOR_BLACK), A_NORMAL};
    return {pair, attributes};
  }

 private:
  short PairOf(int fore, int back) const {
    return static_cast<short>(back * foregrounds_ + fore + offset_);
  }

  int foregrounds_ = 8;
  int offset_ = 1;
};

// ---- The notice of a window too small ----------------------------------------------

// `text` in lines of at most `width` columns, broken between words.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, std::min<std::size_t>(end - start, width));
    start = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

constexpr int kMinRows = kRows - 1;  // row 25 holds only the rare error line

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
    std::string restore;
    for (const char* capability : {"sgr0", "cnorm", "rmcup"})
      AppendUnpadded(restore, Capability(capability));
    if (restore.size() <= sizeof g_crash.bytes) {
      std::memcpy(g_crash.bytes, restore.data(), restore.size());
      g_crash.length = restore.size();
    }
    g_crash.modes = saved_modes_;
    g_crash.have_modes = true;
  }
  ~CursesScreen() { End(); }
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

 private:
  void End() {
    endwin();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes_);
    delscreen(screen_);
    g_crash.have_modes = false;
    g_crash.length = 0;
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
  Palette palette_;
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
      palette_(!monochrome_),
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
    std::tie(pair, attributes) = palette_.Colors(unseen ? 7 : fg, bg);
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
  const std::string texts[] = {
      "Lettervloed heeft een venster van minstens " + std::to_string(kCols) + " x " +
          std::to_string(kMinRows) + " nodig.",
      "Dit venster is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Maak het venster groter om verder te spelen.",
  };
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    if (!lines.empty()) lines.emplace_back();
    for (std::string& line : WrapWords(text, COLS)) lines.push_back(std::move(line));
  }
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < LINES; ++i) {
    const int width = static_cast<int>(lines[i].size());
    mvwaddnstr(stdscr, top + i, std::max(0, (COLS - width) / 2), lines[i].c_str(), COLS);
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
  const bool small = COLS < kCols || LINES < kMinRows;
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
  g_suspend = 0;
  clock_.Freeze();
  endwin();
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  g_resized = 0;
  UpdateSize();
  Repaint();  // the refresh brings the full-screen modes back
  clock_.Thaw();
}

void CursesTerminal::State::ActOnSignals() {
  if (g_stop_signal != 0) throw ProgramExit{128 + g_stop_signal, g_stop_signal};
  if (g_suspend != 0) Suspend();
  if (g_resized != 0) {
    g_resized = 0;
    UpdateSize();
    Repaint();
  }
}

// At most one read of a few KB a call, so a flood of pasted text keeps the
// program responsive (the key buffer drops what it cannot hold).
void CursesTerminal::State::ReadInput(short revents, KeyBuffer& keys) {
  if ((revents & POLLIN) == 0) {
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) EndOfInput();
    return;
  }
  char bytes[4096];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.Push(std::string_view(bytes, static_cast<std::size_t>(count)),
                  RealClock::ReadMonotonic(), keys);
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    EndOfInput();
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
    if (ready < 0 && errno != EINTR) EndOfInput();
    const short input = ready > 0 ? ready_fds[0].revents : 0;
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
