// One turn: the ready prompt, the sixteen letters, and the marking of the
// word's cells one every three clock changes until the space bar.
#pragma once

#include "console/cp437.hpp"

namespace game {

// Colours of the newest mark and of the earlier ones.
inline constexpr int kBlinkingMarkFore = 16;
inline constexpr int kSteadyMarkFore = 0;
inline constexpr int kMarkBack = 7;

// Leaves TurnResult and LettersShown.
void PlayTurn();

// Calls the player to the keyboard; returns after a key other than Esc.
void AwaitPlayerReady();

// Waits for three changes of the clock text from `remembered`, watching the
// keys. True when the space bar ended the wait (TurnResult is then set).
bool WatchKeys(console::Text remembered);

// Draws the mark of letter k (1..12) of the word in the grid.
void MarkLetter(int k, int fore, int back);

}  // namespace game
