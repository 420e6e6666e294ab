#include "console/web/web_terminal.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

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
// The screen's size in pixels, before anything is painted.
EM_JS(void, web_screen_size, (int width, int height), { ConsoleWeb.screenSize(width, height); });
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

}  // namespace

Nanos PageTimeOfDay() {
  return Nanos(static_cast<std::int64_t>(web_time_of_day_ms() * 1e6));
}

Nanos PerformanceNow() {
  return Nanos(static_cast<std::int64_t>(web_performance_now_ms() * 1e6));
}

WebTerminal* WebTerminal::current_ = nullptr;

WebTerminal::WebTerminal(PageClock& clock, bool monochrome)
    : clock_(clock), monochrome_(monochrome), painter_(TerminusFont(), monochrome) {
  current_ = this;
  web_screen_size(kScreenWidthPx, kScreenHeightPx);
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
  // The cursor's cell as it looks without the cursor.
  if (!cursor_.visible) return;
  FrameUpdate update{.cells = {}, .cursor = cursor_, .all = false};
  const int index = CellIndex(cursor_.row, cursor_.col);
  update.cells.push_back({index, CellLook{.cell = shown_[static_cast<std::size_t>(index)]}});
  update.cursor.visible = false;
  Present(update);
}

void WebTerminal::Present(const FrameUpdate& update) {
  // A blink's turn changes how cells look, not their characters.
  bool text_changed = false;
  for (const CellChange& change : update.cells) {
    Cell& cell = shown_[static_cast<std::size_t>(change.index)];
    text_changed = text_changed || cell.code != change.look.cell.code;
    cell = change.look.cell;
  }
  if (text_changed) web_screen_text(ScreenUtf8(shown_).c_str());
  if (update.cursor.visible != cursor_.visible) web_cursor_shown(update.cursor.visible);
  cursor_ = update.cursor;
  painter_.Paint(update);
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

// A key (a tap is one), a change of visibility or the time ends the wait.
Woken WebTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  if (until && clock_.Now() >= *until) return {};
  double delay_ms = -1;
  if (until && !PageTimeIsVirtual()) {
    if (const auto at = clock_.MonotonicAt(*until)) {
      // Rounded up: a timer that fired early would only wake the page twice.
      delay_ms =
          std::max(0.0, std::ceil(static_cast<double>((*at - PageMonotonic()).count()) / 1e6));
    }
  }
  web_sleep(delay_ms);
  PollKeys(keys);
  return {};
}

void WebTerminal::WaitForAnyInput() {
  KeyBuffer keys;
  while (keys.Empty()) WaitKeys(keys, std::nullopt);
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
// `modifiers`: 1 Shift, 2 Ctrl, 4 Alt, 8 Meta, 16 AltGr. Returns 1 when the
// browser's own action is to be prevented.
EMSCRIPTEN_KEEPALIVE int lettervloed_key_down(int modifiers) {
  const console::KeyEvent event{console::event_key,   console::event_code,  (modifiers & 1) != 0,
                                (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0,
                                (modifiers & 16) != 0};
  const console::MappedKey mapped = console::MapKeyEvent(event);
  if (mapped.key && WebTerminal::Current()) WebTerminal::Current()->Typed(*mapped.key);
  return mapped.prevent_default ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void lettervloed_page_hidden(int hidden) {
  if (WebTerminal::Current()) WebTerminal::Current()->SetHidden(hidden != 0);
}

}  // extern "C"
