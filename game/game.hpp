// What the main loop needs of the game.
#pragma once

#include "game/abandon.hpp"
#include "game/game_state.hpp"

namespace game {

// Fills the word list; a damaged table is error 242, which ends the program.
void LoadWordList();

// Asks for the number of players. False when Esc cancelled the question.
bool AskPlayerCount();

// Plays RoundCount rounds and shows the results. Throws GameAbandoned when
// the players abandon the game in the abort dialog.
void PlayGame();

}  // namespace game
