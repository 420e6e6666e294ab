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

void VirtualTerminal::Present(const Frame& frame) {
  shown_ = frame.cells;
  cursor_row_ = frame.cursor_row;
  cursor_col_ = frame.cursor_col;
  cursor_visible_ = frame.cursor_visible;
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

void VirtualTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline) {
  ++waits_;
  deadlines_.push_back(deadline);
  // Like a real sleep, only what happens now ends it, not keys already typed.
  const std::size_t fired = next_;
  PollKeys(keys);
  if (next_ != fired) return;
  std::optional<Nanos> wake = deadline;
  if (!ScriptDone()) {
    const Step& step = steps_[next_];
    if (const auto due = DueTime(step.at, step.after, last_fired_)) {
      wake = wake ? std::min(*wake, *due) : *due;
    }
  }
  if (!wake) {
    throw ScriptEnded(ScriptDone() ? "the program waits for a key after the end of the script"
                                   : "the program waits for " + steps_[next_].describe +
                                         " that can never come");
  }
  clock_.AdvanceTo(*wake);
  PollKeys(keys);
}

VirtualConsole::VirtualConsole(Nanos start, bool monochrome)
    : clock(start), terminal(clock, monochrome) {
  InstallDevices(Devices{terminal, clock, sink});
  OpenConsole();
}

VirtualConsole::~VirtualConsole() {
  SetStepHook(nullptr);
  SetErrorHandler(nullptr);
}

}  // namespace console
