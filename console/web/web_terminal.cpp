#include "console/web/web_terminal.hpp"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "console/cp437.hpp"
#include "console/web/cp437_font.hpp"
#include "console/web/key_event.hpp"

// ---- The page's side (console_web.js) ---------------------------------------

// Copies the changed cells' pixels to the canvas.
EM_JS(void, web_blit, (const void* pixels, int x, int y, int width, int height),
      { ConsoleWeb.blit(pixels, x, y, width, height); });
// Returns to the browser until a key event, a tap, a change of the page's
// visibility, or `delay_ms` (none when negative): one promise, one timer.
EM_ASYNC_JS(void, web_sleep, (double delay_ms), { await ConsoleWeb.sleep(delay_ms); });
// The answer field is open (the cursor shows): the phone's keyboard may come up.
EM_JS(void, web_cursor_shown, (bool shown), { ConsoleWeb.cursorShown(shown); });
// The screen's 25 rows as text, for the page's copy that assistive technology reads.
EM_JS(void, web_screen_text, (const char* text), { ConsoleWeb.screenText(UTF8ToString(text)); });
EM_JS(bool, web_page_hidden, (), { return document.hidden; });
EM_JS(double, web_performance_now_ms, (), { return performance.now(); });
// Milliseconds since the local midnight.
EM_JS(double, web_time_of_day_ms, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});

namespace console {
namespace {

constexpr std::size_t kEventTextSize = 64;
char event_key[kEventTextSize];
char event_code[kEventTextSize];

bool virtual_time = false;
Nanos virtual_monotonic{0};

Nanos ReadPerformanceNow() {
  return Nanos(static_cast<std::int64_t>(web_performance_now_ms() * 1e6));
}

}  // namespace

Nanos PageTimeOfDay() {
  return Nanos(static_cast<std::int64_t>(web_time_of_day_ms() * 1e6));
}

Nanos PageMonotonic() {
  return virtual_time ? virtual_monotonic : ReadPerformanceNow();
}

WebTerminal* WebTerminal::current_ = nullptr;

WebTerminal::WebTerminal(PageClock& clock, bool monochrome)
    : clock_(clock), monochrome_(monochrome), painter_(TerminusFont(), monochrome) {
  current_ = this;
  // A page opened in a background tab starts with its clock standing still.
  SetHidden(web_page_hidden());
}

WebTerminal::~WebTerminal() {
  current_ = nullptr;
}

void WebTerminal::Open() {
  typed_.clear();
}

void WebTerminal::Close() {
  Present(Frame{shown_, 1, 1, false});
}

void WebTerminal::Present(const Frame& frame) {
  if (frame.cells != shown_) web_screen_text(ScreenUtf8(frame.cells).c_str());
  shown_ = frame.cells;
  if (frame.cursor_visible != cursor_visible_) web_cursor_shown(frame.cursor_visible);
  cursor_visible_ = frame.cursor_visible;
  painter_.Paint(frame, clock_.Now());
  Show();
}

void WebTerminal::Show() {
  const ChangedCells changed = painter_.TakeChanges();
  if (changed.Empty()) return;
  web_blit(painter_.Pixels().data(), changed.first_col * kGlyphWidth,
           changed.first_row * kGlyphHeight,
           (changed.last_col - changed.first_col + 1) * kGlyphWidth,
           (changed.last_row - changed.first_row + 1) * kGlyphHeight);
}

void WebTerminal::Typed(Text key) {
  typed_.push_back(std::move(key));
}

void WebTerminal::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  clock_.SetRunning(!hidden);
}

void WebTerminal::PollKeys(KeyBuffer& keys) {
  while (!typed_.empty()) {
    keys.Push(std::move(typed_.front()));
    typed_.pop_front();
  }
}

// A turn of a blink phase is painted and the sleep goes on; a key,
// a change of visibility or the deadline ends the wait.
void WebTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> deadline) {
  for (;;) {
    const Nanos now = clock_.Now();
    if (deadline && now >= *deadline) return;
    std::optional<Nanos> wake = deadline;
    if (const auto turn = painter_.NextTurn(now)) wake = wake ? std::min(*wake, *turn) : *turn;
    double delay_ms = -1;
    if (wake && !virtual_time) {
      if (const auto at = clock_.MonotonicAt(*wake)) {
        // Rounded up: a timer that fired early would only wake the page twice.
        delay_ms =
            std::max(0.0, std::ceil(static_cast<double>((*at - PageMonotonic()).count()) / 1e6));
      }
    }
    const bool was_hidden = hidden_;
    web_sleep(delay_ms);
    painter_.PaintBlink(clock_.Now());
    Show();
    if (!typed_.empty() || hidden_ != was_hidden) {
      PollKeys(keys);
      return;
    }
  }
}

void WebTerminal::WaitForAnyInput() {
  KeyBuffer keys;
  while (keys.Empty()) WaitKeys(keys, std::nullopt);
  typed_.clear();
}

}  // namespace console

// ---- Called by the page's event handlers, while the program sleeps ------------

using console::WebTerminal;

extern "C" {

EMSCRIPTEN_KEEPALIVE char* lettervloed_event_key() {
  return console::event_key;
}
EMSCRIPTEN_KEEPALIVE char* lettervloed_event_code() {
  return console::event_code;
}

// A keydown whose key and code the page wrote into the two texts above;
// `modifiers`: 1 Shift, 2 Ctrl, 4 Alt, 8 Meta. Returns 1 when the browser's
// own action is to be prevented.
EMSCRIPTEN_KEEPALIVE int lettervloed_key_down(int modifiers) {
  const console::KeyEvent event{console::event_key,   console::event_code,  (modifiers & 1) != 0,
                                (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0};
  const console::MappedKey mapped = console::MapKeyEvent(event);
  if (mapped.key && WebTerminal::Current()) WebTerminal::Current()->Typed(*mapped.key);
  return mapped.prevent_default ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void lettervloed_tap() {
  if (WebTerminal::Current()) WebTerminal::Current()->Tapped();
}

EMSCRIPTEN_KEEPALIVE void lettervloed_page_hidden(int hidden) {
  if (WebTerminal::Current()) WebTerminal::Current()->SetHidden(hidden != 0);
}

// ---- For the browser tests --------------------------------------------------------

// The screen the page shows: 2000 character codes, then 2000 attributes.
EMSCRIPTEN_KEEPALIVE const unsigned char* lettervloed_test_screen() {
  static std::array<unsigned char, 2 * console::kCellCount> cells;
  if (WebTerminal::Current()) {
    const console::ScreenCells& shown = WebTerminal::Current()->ShownCells();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      cells[i] = shown[i].code;
      cells[console::kCellCount + i] = shown[i].attr;
    }
  }
  return cells.data();
}

// The same screen as UTF-8 text, a line a row.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_screen_text() {
  static std::string text;
  text = WebTerminal::Current() ? console::ScreenUtf8(WebTerminal::Current()->ShownCells()) : "";
  return text.c_str();
}

// The clock tick now, as TickCount gives it (without counting as a look).
EMSCRIPTEN_KEEPALIVE double lettervloed_test_ticks() {
  if (!WebTerminal::Current()) return -1;
  return static_cast<double>(console::TicksAt(WebTerminal::Current()->Clock().Now()));
}

// Console time in milliseconds since midnight.
EMSCRIPTEN_KEEPALIVE double lettervloed_test_now_ms() {
  if (!WebTerminal::Current()) return -1;
  return static_cast<double>(WebTerminal::Current()->Clock().Now().count()) / 1e6;
}

// From now on the clock moves only by lettervloed_test_advance.
EMSCRIPTEN_KEEPALIVE void lettervloed_test_virtual_time() {
  if (console::virtual_time) return;
  console::virtual_monotonic = console::PageMonotonic();
  console::virtual_time = true;
}

// Moves virtual time on by `ms` (never back).
EMSCRIPTEN_KEEPALIVE void lettervloed_test_advance(double ms) {
  if (ms <= 0) return;
  console::virtual_monotonic += console::Nanos(static_cast<std::int64_t>(ms * 1e6));
}

}  // extern "C"
