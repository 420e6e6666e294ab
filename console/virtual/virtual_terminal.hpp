// The virtual side of the console, for tests: a clock that moves only when
// the program waits, a terminal that types a script of keys and remembers
// every frame, and a sink that records the tone schedule.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/devices.hpp"

namespace console {

using namespace std::chrono_literals;

class VirtualClock final : public TimeSource {
 public:
  // Console time starts at `start` after midnight (noon unless told).
  explicit VirtualClock(Nanos start = 12h) : now_(start) {}
  Nanos Now() const override { return now_; }
  void AdvanceTo(Nanos t) {
    if (t > now_) now_ = t;
  }

 private:
  Nanos now_;
};

class RecordingSink final : public AudioSink {
 public:
  void Play(const ScheduledTone& tone) override { tones.push_back(tone); }
  void Stop() override { ++stops; }
  void Close() override { closed = true; }

  std::vector<ScheduledTone> tones;
  int stops = 0;
  bool closed = false;
};

// True when `utf8` stands anywhere on the screen (within one row).
bool ScreenShows(const ScreenCells& cells, const std::string& utf8);

// Thrown when the program waits for a key that the script will never type:
// no step left, or a step whose condition nothing can make true.
class ScriptEnded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VirtualTerminal final : public Terminal {
 public:
  explicit VirtualTerminal(VirtualClock& clock, bool monochrome = false, PresentStyle style = {})
      : clock_(clock), monochrome_(monochrome), style_(style) {}

  // ---- The script: steps fire in order, each once its condition holds. ----
  // Types `key` at console time `t`.
  VirtualTerminal& TypeAt(Nanos t, Text key);
  // Types `key` `delay` after the previous step fired (or after now).
  VirtualTerminal& TypeAfter(Nanos delay, Text key);
  // Types `key` as soon as the screen shows `utf8`.
  VirtualTerminal& TypeWhenShown(const std::string& utf8, Text key);
  // Types each character of `keys` at once, as one burst.
  VirtualTerminal& TypeNow(const Text& keys);
  // Runs `action` (and then types `key`, when not empty) as soon as
  // `condition` holds on the screen shown.
  VirtualTerminal& When(std::function<bool(const ScreenCells&)> condition,
                        std::function<void()> action, Text key = {});
  // Runs `action` (and types `key`) at console time `t`.
  VirtualTerminal& At(Nanos t, std::function<void()> action, Text key = {});

  bool ScriptDone() const { return next_ == steps_.size(); }

  // ---- What the program showed. ----
  const ScreenCells& Shown() const { return shown_; }
  // How the cell looked in the last frame presented (its blink phase, the drawn cursor).
  const CellLook& ShownLook(int row, int col) const {
    return looks_[static_cast<std::size_t>(CellIndex(row, col))];
  }
  int ShownCursorRow() const { return cursor_row_; }
  int ShownCursorCol() const { return cursor_col_; }
  bool ShownCursorVisible() const { return cursor_visible_; }
  int PresentCount() const { return presents_; }
  int WaitCount() const { return waits_; }
  bool IsOpen() const { return open_; }
  // Deadlines the program asked to be woken at, oldest first.
  const std::vector<std::optional<Nanos>>& WaitDeadlines() const { return deadlines_; }

  // ---- Terminal ----
  void Open() override { open_ = true; }
  void Close() override { open_ = false; }
  bool IsMonochrome() const override { return monochrome_; }
  PresentStyle Style() const override { return style_; }
  void Present(const FrameUpdate& update) override;
  void PollKeys(KeyBuffer& keys) override;
  Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) override;

 private:
  struct Step {
    std::optional<Nanos> at{};                        // a time, fixed or
    std::optional<Nanos> after{};                     //   relative to the previous step
    std::function<bool(const ScreenCells&)> shown{};  // or a screen condition
    std::function<void()> action{};
    Text keys{};
    std::string describe{};
  };
  VirtualTerminal& Add(Step step);
  bool Ready(const Step& step) const;
  void Fire(KeyBuffer& keys);

  VirtualClock& clock_;
  bool monochrome_;
  PresentStyle style_;
  bool open_ = false;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  Nanos last_fired_{0};
  bool fired_any_ = false;
  ScreenCells shown_{};
  std::array<CellLook, kCellCount> looks_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  int presents_ = 0;
  int waits_ = 0;
  std::vector<std::optional<Nanos>> deadlines_;
};

// One virtual console for a test: installs a virtual terminal, clock and
// recording sink, and opens the console on them.
class VirtualConsole {
 public:
  explicit VirtualConsole(Nanos start = 12h, bool monochrome = false, PresentStyle style = {});
  ~VirtualConsole();
  VirtualConsole(const VirtualConsole&) = delete;
  VirtualConsole& operator=(const VirtualConsole&) = delete;

  VirtualClock clock;
  VirtualTerminal terminal;
  RecordingSink sink;
};

}  // namespace console
