// Whose keys count in a room. The opener (seat 1) answers the menus, the
// question of the number of players, the results and the abort dialog;
// Esc is the opener's alone. While the game waits for a player's turn (the
// ready prompt, the reveal, the answer) that player's seat types, or the
// opener for a seat nobody holds now. Any other key has no effect at all.
#pragma once

#include <array>

#include "console/cp437.hpp"
#include "game/game_state.hpp"

namespace room {

// What the rules need of the game at the moment a key reaches it.
struct GameView {
  bool running = false;         // between the question of players and the game's end
  bool question_shown = false;  // the question of the number of players stands
  bool dialog_shown = false;    // the abort dialog stands
  int current_player = 0;       // the game's CurrentPlayer
  int player_count = 1;
  bool rounds_left = false;  // CurrentRound <= RoundCount: not yet at the results
};

// The player whose turn the game waits for, or 0 when it waits for none
// (then the opener types).
int PlayerWaitedFor(const GameView& view);

// The seats the game plays now: its players' while a game is under way
// (its number of players chosen), else every seat, as any may play the next.
int SeatsInPlay(const GameView& view);

// held[s]: seat s (1..4) has a player now (joined, not away).
using SeatsHeld = std::array<bool, game::kMaxPlayers + 1>;

// Whether `key` from `seat` (1..4) counts now.
bool KeyCounts(int seat, const console::Text& key, const GameView& view, const SeatsHeld& held);

// The view of the running program: its game's state and what stands on
// its screen.
GameView ReadGameView(bool running);

}  // namespace room
