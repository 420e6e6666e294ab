// The page's thin screen in a room: the program runs no game of its own,
// it shows the room's screens with the console's own presentation (its
// blink and cursor), plays the room's tones on the page's audio, and hands
// every key read back to the page, which sends it to the room.
#pragma once

#include <cstdint>
#include <string_view>

namespace web {

// From the page, while the program sleeps: what the room shows, presented
// as the program wakes; nothing here waits. `cells` is the whole screen, a
// (code page 437 code, attribute) pair a cell.
void RoomScreen(std::string_view cells, int cursor_row, int cursor_col, bool cursor_visible);
void RoomTone(int frequency_hz, std::uint32_t length_units);
void RoomSilence();

// The screen's loop, for as long as the page lives.
[[noreturn]] void RunRoomScreen();

}  // namespace web
