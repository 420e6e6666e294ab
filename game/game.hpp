// What the main loop needs of the game.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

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

// A game at the start of a turn, or past its last turn at its results: all
// that the rest of a game of a code needs, as each turn's draws follow from
// the code and the turn's number.
struct TurnStart {
  int player_count = 1;
  int turn = 1;  // the turn about to begin, the first is 1
  // [p]: player p's points of each of its turns played so far.
  std::array<std::vector<int>, kMaxPlayers + 1> points{};

  int Player() const { return (turn - 1) % player_count + 1; }
  int Round() const { return (turn - 1) / player_count + 1; }
  friend bool operator==(const TurnStart&, const TurnStart&) = default;
};

// Whether a game of `round_count` rounds can stand at `at`: a player count of
// 1..4, a turn of 1..one past the last, each player's turns played so far
// with points of 0..12, none for the others.
bool IsReachable(const TurnStart& at, int round_count);

// Told at each turn's start and once more before the results.
using TurnStartHook = std::function<void(const TurnStart&)>;

// Plays RoundCount rounds and shows the results. Throws GameAbandoned when
// the players abandon the game in the abort dialog.
void PlayGame(const TurnStartHook& told = {});

// Goes on with a game of PlayerCount players at `at` (reachable): the scores
// of the turns played, then the turn `at` names from its start, as
// PlayGame would have played it, and the turns after it and the results.
void ResumeGame(const TurnStart& at, const TurnStartHook& told = {});

}  // namespace game
