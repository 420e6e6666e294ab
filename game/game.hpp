// What the main loop needs of the game.
#pragma once

#include <string>

#include "game/abandon.hpp"
#include "game/game_state.hpp"

namespace game {

// Fills the word list: the built-in table, or the words of a word file when
// `file_words` holds any (twelve capitals each, one after the other). The
// built-in table is checked either way; damaged, it is error 242, which ends
// the program.
void LoadWordList(std::string file_words = {});

// Asks for the number of players. False when Esc cancelled the question.
bool AskPlayerCount();

// Plays RoundCount rounds and shows the results. Throws GameAbandoned when
// the players abandon the game in the abort dialog.
void PlayGame();

}  // namespace game
