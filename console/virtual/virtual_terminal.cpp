#include "console/virtual/virtual_terminal.hpp"

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace console {

bool ScreenShows(const ScreenCells& cells, const std::string& utf8) {
  for (int row = 1; row <= kRows; ++row) {
    if (RowUtf8(cells, row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

VirtualTerminal& VirtualTerminal::Add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

VirtualTerminal& VirtualTerminal::TypeAt(Nanos t, Text key) {
  return Add({.at = t, .keys = std::move(key), .describe = "a key at a time"});
}

VirtualTerminal& VirtualTerminal::TypeAfter(Nanos delay, Text key) {
  return Add({.after = delay, .keys = std::move(key), .describe = "a key after a delay"});
}

VirtualTerminal& VirtualTerminal::TypeWhenShown(const std::string& utf8, Text key) {
  auto shown = [utf8](const ScreenCells& cells) { return ScreenShows(cells, utf8); };
  return Add(
      {.shown = shown, .keys = std::move(key), .describe = "a key when \"" + utf8 + "\" shows"});
}

VirtualTerminal& VirtualTerminal::TypeNow(const Text& keys) {
  return Add({.after = Nanos(0), .keys = keys, .describe = "a burst of keys"});
}

VirtualTerminal& VirtualTerminal::When(std::function<bool(const ScreenCells&)> condition,
                                       std::function<void()> action, Text key) {
  return Add({.shown = std::move(condition),
              .action = std::move(action),
              .keys = std::move(key),
              .describe = "a screen condition"});
}

VirtualTerminal& VirtualTerminal::At(Nanos t, std::function<void()> action, Text key) {
  return Add(
      {.at = t, .action = std::move(action), .keys = std::move(key), .describe = "an action"});
}

void VirtualTerminal::Present(const FrameUpdate& update) {
  for (const CellChange& change : update.cells) {
    looks_[static_cast<std::size_t>(change.index)] = change.look;
    shown_[static_cast<std::size_t>(change.index)] = change.look.cell;
  }
  cursor_row_ = update.cursor.row;
  cursor_col_ = update.cursor.col;
  cursor_visible_ = update.cursor.visible;
  ++presents_;
}

// The time a step is due, if it waits for a time at all.
static std::optional<Nanos> DueTime(const std::optional<Nanos>& at,
                                    const std::optional<Nanos>& after, Nanos last_fired) {
  if (at) return at;
  if (after) return last_fired + *after;
  return std::nullopt;
}

bool VirtualTerminal::Ready(const Step& step) const {
  if (step.shown) return step.shown(shown_);
  return clock_.Now() >= *DueTime(step.at, step.after, last_fired_);
}

void VirtualTerminal::Fire(KeyBuffer& keys) {
  // A copy: the action may add steps, and the list may move.
  const Step step = steps_[next_++];
  last_fired_ = clock_.Now();
  if (step.action) step.action();
  // A multi-character text is a burst of keys, except an extended key.
  if (!step.keys.empty() && step.keys[0] == '\0') {
    keys.Push(step.keys);
  } else {
    for (const char c : step.keys) keys.Push(Text(1, c));
  }
}

void VirtualTerminal::PollKeys(KeyBuffer& keys) {
  if (!fired_any_) {
    last_fired_ = clock_.Now();
    fired_any_ = true;
  }
  while (!ScriptDone() && Ready(steps_[next_])) Fire(keys);
}

// A program that turns its cursor or blinks by itself always has a time to
// wake at; one still waiting this long after the script's last step waits
// for a key that will never come.
constexpr Nanos kLongestWaitAfterScript = 1h;

Woken VirtualTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  ++waits_;
  deadlines_.push_back(until);
  // Like a real sleep, only what happens now ends it, not keys already typed.
  const std::size_t fired = next_;
  PollKeys(keys);
  if (next_ != fired) return {};
  std::optional<Nanos> wake = until;
  if (!ScriptDone()) {
    wake = Earlier(wake, DueTime(steps_[next_].at, steps_[next_].after, last_fired_));
  } else if (TurnsByItself(style_) && wake && *wake - last_fired_ > kLongestWaitAfterScript) {
    wake.reset();  // only its own turns would wake it
  }
  if (!wake) {
    throw ScriptEnded(ScriptDone() ? "the program waits for a key after the end of the script"
                                   : "the program waits for " + steps_[next_].describe +
                                         " that can never come");
  }
  clock_.AdvanceTo(*wake);
  PollKeys(keys);
  return {};
}

VirtualConsole::VirtualConsole(Nanos start, bool monochrome, PresentStyle style)
    : clock(start), terminal(clock, monochrome, style) {
  InstallDevices(Devices{terminal, clock, sink});
  OpenConsole();
}

VirtualConsole::~VirtualConsole() {
  SetStepHook(nullptr);
  SetErrorHandler(nullptr);
}

}  // namespace console
