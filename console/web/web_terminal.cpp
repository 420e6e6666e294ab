/*
 * Joins the page's events to the console's blocking reads. Key texts from the page's handlers
 * queue in typed_, and PollKeys moves them to the caller's KeyBuffer once a sleep in WaitKeys
 * ends. Output runs the other way: Present updates shown_, paints the cells and copies the changed
 * rectangle to the canvas. Hiding the page stops the clock, which also takes the timer away from a
 * wait that begins then.
 */
#include "console/web/web_terminal.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/web/cp437_font.hpp"
#include "console/web/key_event.hpp"
#include "console/web/page_calls.hpp"

namespace console {
Nanos PageTimeOfDay() {
  return Nanos(static_cast<std::int64_t>(lettervloed_page_time_of_day_ms() * 1e6));
}

Nanos PerformanceNow() {
  return Nanos(static_cast<std::int64_t>(lettervloed_page_performance_now_ms() * 1e6));
}

WebTerminal* WebTerminal::current_ = nullptr;

WebTerminal::WebTerminal(PageClock& clock, bool monochrome)
    : clock_(clock), monochrome_(monochrome), painter_(TerminusFont(), monochrome) {
  current_ = this;
  lettervloed_page_screen_size(kScreenWidthPx, kScreenHeightPx);
  // A page opened in a background tab starts with its clock standing still.
  SetHidden(lettervloed_page_is_hidden());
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
    // Compared before the cell is overwritten on the next line; one differing code is enough to
    // send the whole text again.
    text_changed = text_changed || cell.code != change.look.cell.code;
    cell = change.look.cell;
  }
  if (text_changed) lettervloed_page_screen_text(ScreenUtf8(shown_).c_str());
  // Needs the old cursor_, which is replaced just below, so that the page hears only of a change
  // in visibility.
  if (update.cursor.visible != cursor_.visible)
    lettervloed_page_cursor_shown(update.cursor.visible);
  cursor_ = update.cursor;
  painter_.Paint(update);
  const ChangedCells changed = painter_.TakeChanges();
  if (changed.Empty()) return;
  // Cells to pixels, with both ends inclusive: a single cell at row 2, column 3 gives x 24, y 32,
  // width 8, height 16.
  lettervloed_page_blit(painter_.Pixels().data(), changed.first_col * kGlyphWidth,
                        changed.first_row * kGlyphHeight,
                        (changed.last_col - changed.first_col + 1) * kGlyphWidth,
                        (changed.last_row - changed.first_row + 1) * kGlyphHeight);
}

void WebTerminal::Typed(Text key) {
  typed_.push_back(std::move(key));
}

bool WebTerminal::KeyDown(const KeyEvent& event) {
  const MappedKey mapped = MapKeyEvent(event);
  if (mapped.key) Typed(*mapped.key);
  return mapped.prevent_default;
}

void WebTerminal::SetHidden(bool hidden) {
  // hidden_ starts false, matching a clock that starts out running, so the constructor's call has
  // an effect only on a hidden page.
  if (hidden == hidden_) return;
  hidden_ = hidden;
  clock_.SetRunning(!hidden);
}

void WebTerminal::PollKeys(KeyBuffer& keys) {
  // Oldest first, so keys reach the buffer in the order they were typed.
  while (!typed_.empty()) {
    keys.Push(std::move(typed_.front()));
    typed_.pop_front();
  }
}

// A key (a tap is one), a change of visibility or the time ends the wait.
Woken WebTerminal::WaitKeys(KeyBuffer& keys, std::optional<Nanos> until) {
  // At or past the deadline it returns without sleeping or polling; keys already typed stay in
  // typed_ for the next poll.
  if (until && clock_.Now() >= *until) return {};
  double delay_ms = -1;
  if (until && !PageTimeIsVirtual()) {
    // A stopped clock has no monotonic moment for the deadline: the delay stays -1 and no timer is
    // set.
    if (const auto at = clock_.MonotonicAt(*until)) {
      // Rounded up: a timer that fired early would only wake the page twice.
      delay_ms =
          std::max(0.0, std::ceil(static_cast<double>((*at - PageMonotonic()).count()) / 1e6));
    }
  }
  lettervloed_page_sleep(delay_ms);
  PollKeys(keys);
  return {};
}

void WebTerminal::WaitForAnyInput() {
  // A buffer of its own, dropped on return together with the keys that ended the wait.
  KeyBuffer keys;
  while (keys.Empty()) WaitKeys(keys, std::nullopt);
}

}  // namespace console
