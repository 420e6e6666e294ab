// The fixed layout of the game screen: title bar, grid frame, score panel
// and message box.
#pragma once

#include "console/cp437.hpp"

namespace game {

// The message line inside the message box, and where its messages start.
inline constexpr int kMessageRow = 22;
inline constexpr int kMessageCol = 27;

void DrawGameScreen();

// Writes `text` on the message line from kMessageCol, in the current colours.
void ShowMessage(const console::Text& text);

// The score lines of the panel, one per player, in the panel's colours.
void DrawScoreLines();

}  // namespace game
