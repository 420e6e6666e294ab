// The console state and the operations on it. Waits sleep in the terminal
// until a key arrives or something the program watches can change.
#include "console/console.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "console/devices.hpp"
#include "console/screen.hpp"

namespace console {
namespace {

constexpr int kLooksBeforeWaiting = 2;
constexpr double kMaxToneTicks = 67108864;
constexpr int kMinToneHz = 37;
constexpr double kMaxPauseSeconds = 86400;
constexpr Nanos kOneSecond = std::chrono::seconds(1);
constexpr Nanos kOneDay = std::chrono::hours(24);

// What the program has looked at since the last sleep: it decides when the
// next sleep must end.
struct Watches {
  bool clock_text = false;
  bool ticks = false;
};

// The clock text as the program has seen it. A wait that its quiet word let
// sleep through changes of the clock leaves the text behind the clock, and
// the ReadKeys that follow hand out the changes it slept through, one each.
struct ClockTextSeen {
  std::int64_t second = 0;                  // the second of the text last read
  std::optional<std::int64_t> quiet_until;  // nothing shows before this second begins
  std::optional<std::int64_t> held_until;   // the text lags the clock up to this second
};

struct QueuedTone {
  std::int64_t end_units;
};

struct Console {
  Terminal* terminal = nullptr;
  TimeSource* time = nullptr;
  AudioSink* audio = nullptr;
  Screen screen;
  KeyBuffer keys;
  ErrorHandler on_error;
  StepHook* hook = nullptr;
  Watches watches;
  ClockTextSeen seen;
  int empty_reads = 0;  // empty ReadKeys since the last key or other step
  Presentation presentation;
  FrameUpdate update;  // kept, so presenting allocates nothing once warm
  std::deque<QueuedTone> tones;
};

Console& The() {
  static Console console;
  return console;
}

Terminal& Term() {
  return *The().terminal;
}
AudioSink& Audio() {
  return *The().audio;
}
Nanos Now() {
  return The().time->Now();
}

bool Check(bool ok, Where where) {
  if (!ok) RaiseError(kArgumentError, where);
  return ok;
}

bool ValidPosition(int row, int col) {
  return row >= 1 && row <= kRows && col >= 1 && col <= kCols;
}

// Hands the terminal what changed since the frame it was last given.
void Present() {
  Console& c = The();
  const Screen& s = c.screen;
  const Frame frame{s.Cells(), s.Generation(), {s.Row(), s.Col(), s.CursorVisible()}};
  if (c.presentation.Update(frame, Now(), c.update)) Term().Present(c.update);
}

// The next moment at which something the program watches can change.
std::optional<Nanos> NextWake() {
  const Console& c = The();
  const Nanos now = Now();
  std::optional<Nanos> wake;
  if (c.watches.clock_text) {
    const std::int64_t next = std::max(now / kOneSecond + 1, c.seen.quiet_until.value_or(0));
    wake = next * kOneSecond;
  }
  if (c.watches.ticks) wake = Earlier(wake, TickStart(TicksAt(now) + 1));
  if (c.hook) {
    if (const auto tick = c.hook->WakeTick()) wake = Earlier(wake, std::max(now, TickStart(*tick)));
  }
  return wake;
}

// Sleeps until a key arrives or console time reaches `deadline` (without
// one, until a key arrives), or the terminal's wait ends early. A change of
// the screen's look that falls due meanwhile (a blink or cursor turn) is
// presented and the sleep goes on; one that falls on the deadline goes out
// with what the program draws there.
void Sleep(std::optional<Nanos> deadline) {
  Console& c = The();
  for (;;) {
    Present();
    const std::size_t keys = c.keys.Size();
    const std::optional<Nanos> turn = c.presentation.NextChange(Now());
    const std::optional<Nanos> until = Earlier(deadline, turn);
    if (Term().WaitKeys(c.keys, until).repaint) c.presentation.Invalidate();
    const Nanos now = Now();
    const bool only_turned =
        c.keys.Size() == keys && turn && now >= *turn && !(deadline && now >= *deadline);
    if (!only_turned) return;
  }
}

// Sleeps until console time reaches `until`; keys typed meanwhile stay.
void SleepUntil(Nanos until) {
  Present();
  while (Now() < until) Sleep(until);
}

// After a wait: the changes of the clock text that the quiet word let it
// sleep through are held, to be handed out one at each ReadKey.
void HoldSleptChanges() {
  ClockTextSeen& seen = The().seen;
  const std::int64_t now = Now() / kOneSecond;
  if (!seen.quiet_until || now < seen.second + 2) return;
  ++seen.second;
  seen.held_until = std::min(now, *seen.quiet_until);
}

// One held change handed out; true when there was one.
bool HandOutHeldChange() {
  ClockTextSeen& seen = The().seen;
  if (!seen.held_until) return false;
  if (++seen.second >= *seen.held_until) seen.held_until.reset();
  return true;
}

// Any step other than a look at the keys or the clock ends a run of empty
// reads: the looks that follow are single looks, not yet a wait. It also
// ends the program's quiet word.
void Acted() {
  The().empty_reads = 0;
  The().seen.quiet_until.reset();
}

// The nearest whole number, halves up, of a length that is not negative: as
// llround, exactly (x less its whole part is exact), without the maths
// library, which the program then does not map at all.
std::int64_t Rounded(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return whole + (x - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

void DropFinishedTones() {
  auto& tones = The().tones;
  const std::int64_t now = ToneUnitsAt(Now());
  while (!tones.empty() && tones.front().end_units <= now) tones.pop_front();
}

}  // namespace

void InstallDevices(const Devices& devices) {
  Console& c = The();
  c.terminal = &devices.terminal;
  c.time = &devices.time;
  c.audio = &devices.audio;
}

void SetErrorHandler(ErrorHandler handler) {
  The().on_error = std::move(handler);
}

void RaiseError(int number, Where where) {
  if (The().on_error) The().on_error(number, where.line());
}

void SetStepHook(StepHook* hook) {
  The().hook = hook;
}

// ---- Set-up ----------------------------------------------------------------

void OpenConsole() {
  Console& c = The();
  c.screen = Screen();
  c.keys.Clear();
  c.watches = {};
  c.seen = {};
  c.empty_reads = 0;
  c.presentation = Presentation(Term().Style());
  c.tones.clear();
  Term().Open();
}

void CloseConsole() {
  Console& c = The();
  if (!c.tones.empty()) SleepUntil(ToneUnitStart(c.tones.back().end_units));
  c.tones.clear();
  Audio().Close();
  c.screen.SetCursorVisible(true);
  Present();
  Term().Close();
}

bool IsMonochrome() {
  return Term().IsMonochrome();
}

// ---- Output ----------------------------------------------------------------

void ClearScreen() {
  Acted();
  The().screen.Clear();
}

void SetColor(int foreground, int background, Where where) {
  if (!Check(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15, where)) {
    return;
  }
  Acted();
  const int blink = foreground >= 16 ? 0x80 : 0;
  The().screen.SetAttribute(
      static_cast<std::uint8_t>(foreground % 16 + 16 * (background % 8) + blink));
}

void MoveCursor(int row, int col, Where where) {
  if (!Check(ValidPosition(row, col), where)) return;
  Acted();
  The().screen.MoveTo(row, col);
}

void MoveCursor(int row, int col, bool visible, Where where) {
  if (!Check(ValidPosition(row, col), where)) return;
  Acted();
  The().screen.MoveTo(row, col);
  The().screen.SetCursorVisible(visible);
}

void PrintText(const Text& text) {
  Acted();
  The().screen.Write(text);
}
void NewLine() {
  Acted();
  The().screen.NewLine();
}
void PrintNumber(std::int64_t value) {
  PrintText(NumberText(value));
}
void PrintFormatted(const Text& format, std::int64_t value) {
  PrintText(FormattedText(format, value));
}

// ---- Screen copy and read-back ------------------------------------------------

void ReadScreenCells(ScreenCells& buffer) {
  Acted();
  buffer = The().screen.Cells();
}
void WriteScreenCells(const ScreenCells& buffer) {
  Acted();
  The().screen.Load(buffer);
}

int ScreenChar(int row, int col, Where where) {
  return Check(ValidPosition(row, col), where) ? The().screen.At(row, col).code : 0;
}

int ScreenAttr(int row, int col, Where where) {
  return Check(ValidPosition(row, col), where) ? The().screen.At(row, col).attr : 0;
}

int CursorRow() {
  return The().screen.Row();
}
int CursorCol() {
  return The().screen.Col();
}

// ---- Keys, sound and time ------------------------------------------------------

Text ReadKey() {
  Console& c = The();
  if (c.hook) {
    // What the hook looks at is its own business: it says when to wake it.
    const Watches program_watches = c.watches;
    c.hook->OnStep();
    c.watches = program_watches;
  }
  if (HandOutHeldChange()) return {};
  Term().PollKeys(c.keys);
  if (!c.keys.Empty()) {
    // A key ends the wait: a loop that still watches the clock looks at it
    // again before its next read, and what follows the key (a dialog) may
    // watch nothing.
    c.empty_reads = 0;
    c.watches = {};
    c.seen.quiet_until.reset();
    return c.keys.Pop();
  }
  Present();
  // Two single looks may follow each other (a look for Esc, then another);
  // a third empty look in a row is a polling loop: the program is waiting.
  if (c.empty_reads >= kLooksBeforeWaiting) {
    const bool watched_text = c.watches.clock_text;
    Sleep(NextWake());
    c.watches = {};
    if (watched_text) HoldSleptChanges();
  } else {
    ++c.empty_reads;
  }
  return {};
}

void Tone(int frequency_hz, double duration_ticks, Where where) {
  if (!Check(frequency_hz >= kMinToneHz && duration_ticks >= 0 && duration_ticks <= kMaxToneTicks,
             where)) {
    return;
  }
  Acted();
  Console& c = The();
  if (duration_ticks == 0) {
    c.tones.clear();
    Audio().Stop();
    return;
  }
  const auto length = std::max<std::int64_t>(1, Rounded(duration_ticks * kToneUnitsPerTick));
  DropFinishedTones();
  if (c.tones.size() >= kMaxQueuedTones) {
    SleepUntil(ToneUnitStart(c.tones.front().end_units));
    DropFinishedTones();
  }
  const std::int64_t start = c.tones.empty() ? ToneUnitsAt(Now()) : c.tones.back().end_units;
  c.tones.push_back(QueuedTone{start + length});
  Audio().Play(ScheduledTone{frequency_hz, start, length});
}

void Pause(double seconds, Where where) {
  if (!Check(seconds >= 0 && seconds <= kMaxPauseSeconds, where)) return;
  Acted();
  const auto ticks = Rounded(seconds * kTicksPerSecondNum / kTicksPerSecondDen);
  // Counts tick changes, so the first tick may be a partial one.
  SleepUntil(TickStart(TicksAt(Now()) + ticks));
}

double Seconds() {
  The().watches.ticks = true;
  const Nanos tick_start = TickStart(TicksAt(Now()));
  return std::chrono::duration<double>(tick_start % kOneDay).count();
}

Text ClockText() {
  Console& c = The();
  c.watches.clock_text = true;
  if (!c.seen.held_until) c.seen.second = Now() / kOneSecond;
  const std::int64_t seconds = c.seen.second % (kOneDay / kOneSecond);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

void QuietForClockChanges(int changes, Where where) {
  if (!Check(changes >= 1, where)) return;
  The().seen.quiet_until = The().seen.second + changes;
}

std::int64_t TickCount() {
  The().watches.ticks = true;
  return TicksAt(Now());
}

}  // namespace console
