// The browser's terminal: the screen painted on the page's canvas, keys from
// its keyboard events, and waits that return to the browser (with Asyncify)
// until a key event or their deadline. The clock stands still while the
// page is hidden.
#pragma once

#include <deque>
#include <optional>

#include "console/devices.hpp"
#include "console/web/key_event.hpp"
#include "console/web/page_clock.hpp"
#include "console/web/screen_painter.hpp"

namespace console {

class WebTerminal final : public Terminal {
 public:
  // `clock` must outlive the terminal; only one terminal exists at a time.
  WebTerminal(PageClock& clock, bool monochrome);
  ~WebTerminal() override;
  WebTerminal(const WebTerminal&) = delete;
  WebTerminal& operator=(const WebTerminal&) = delete;

  void Open() override;
  // Leaves the last screen without the cursor.
  void Close() override;
  bool IsMonochrome() const override { return monochrome_; }
  // The page blinks what blinks, and draws the PC's underline cursor.
  PresentStyle Style() const override { return {BlinkStyle::kSoft, CursorStyle::kDrawn}; }
  void Present(const FrameUpdate& update) override;
  void PollKeys(KeyBuffer& keys) override;
  Woken WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) override;

  // Sleeps until a key (a tap on the screen is one), which it takes away.
  void WaitForAnyInput();

  // ---- From the page's event handlers, through web/bridge.cpp ----
  // A key text the game is to read.
  void Typed(Text key);
  // A keydown, typed as its PC key where the game sees it; true when the
  // browser's own action for it is not wanted.
  bool KeyDown(const KeyEvent& event);
  void SetHidden(bool hidden);
  PageClock& Clock() { return clock_; }
  const ScreenCells& ShownCells() const { return shown_; }

  static WebTerminal* Current() { return current_; }

 private:
  static WebTerminal* current_;
  PageClock& clock_;
  bool monochrome_;
  bool hidden_ = false;
  CursorPlace cursor_;  // as last presented
  ScreenPainter painter_;
  ScreenCells shown_{};
  std::deque<Text> typed_;
};

// The page clock's readings: the local time of day, and its monotonic clock.
Nanos PageTimeOfDay();
Nanos PageMonotonic();
// performance.now(): the monotonic clock of the shipped page. The test
// build's page puts its monotonic clock on virtual time, which moves only
// when a test says (test_hooks.cpp); waits then set no timer.
Nanos PerformanceNow();
bool PageTimeIsVirtual();

}  // namespace console
