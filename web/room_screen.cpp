#include "web/room_screen.hpp"

#include <deque>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/present.hpp"
#include "console/screen_cells.hpp"
#include "web/bridge.hpp"

namespace web {
namespace {

struct Sounded {
  int frequency_hz = 0;
  std::uint32_t length_units = 0;  // 0: silence
};

// The tones go in their order, from the loop: a full queue of tones waits.
std::deque<Sounded> pending_tones;

void SoundPending() {
  while (!pending_tones.empty()) {
    const Sounded tone = pending_tones.front();
    pending_tones.pop_front();
    // A tone of no length ends the queue's tones at once.
    console::Tone(tone.length_units == 0 ? 1000 : tone.frequency_hz,
                  static_cast<double>(tone.length_units) / console::kToneUnitsPerTick);
  }
}

}  // namespace

void RoomScreen(std::string_view cells, int cursor_row, int cursor_col, bool cursor_visible) {
  console::ScreenCells shown{};
  for (int i = 0; i < console::kCellCount && 2 * static_cast<std::size_t>(i) + 1 < cells.size();
       ++i) {
    shown[i] = {static_cast<std::uint8_t>(cells[2 * i]),
                static_cast<std::uint8_t>(cells[2 * i + 1])};
  }
  // Written at once: whichever wait the console is in presents it as it
  // wakes, as it presents its own cursor's and blink's turns.
  console::WriteScreenCells(shown);
  console::MoveCursor(cursor_row, cursor_col, cursor_visible);
}

void RoomTone(int frequency_hz, std::uint32_t length_units) {
  if (frequency_hz > 0 && length_units > 0) pending_tones.push_back({frequency_hz, length_units});
}

void RoomSilence() {
  pending_tones.clear();
  pending_tones.push_back({});
}

void RunRoomScreen() {
  console::OpenConsole();
  for (;;) {
    SoundPending();
    const console::Text key = console::ReadKey();
    if (!key.empty()) SendRoomKey(key);
  }
}

}  // namespace web
