// The abort dialog "Spel afbreken? (J/N)" and the screen copy under it.
#pragma once

#include "console/screen_cells.hpp"
#include "game/abandon.hpp"

namespace game {

// The screen under the dialog: one copy is enough, the dialog never nests.
inline console::ScreenCells ScreenBuffer{};

// Returns when the players answer N, with the screen, cursor position and
// colours as they were. J draws the title screen and abandons the game.
void ConfirmAbort();

// Saves cursor, colours and screen. Leaves a light grey blank on black in
// cell (25, 79), which the copy holds.
void SaveScreen(int& row, int& col, int& background, int& foreground);
void RestoreScreen(int row, int col, int background, int foreground);

// Reads one key; on Esc runs `before_dialog` (when given) and the dialog.
// Any other key is dropped.
void LookForEsc(void (*before_dialog)() = nullptr);

}  // namespace game
