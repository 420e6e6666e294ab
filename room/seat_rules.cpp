/*
 * Decides whose keys reach the game. ReadGameView copies the game's globals and probes the screen
 * for the question and the dialog. PlayerWaitedFor, SeatsInPlay and KeyCounts then judge from that
 * view alone, without touching global state.
 */
#include "room/seat_rules.hpp"

#include <string_view>

#include "console/console.hpp"
#include "console/keys.hpp"

namespace room {
namespace {

// Whether `text` stands at row, col of the screen. Neither the question
// nor the abort dialog keeps a flag, so the screen is what tells.
bool Shows(int row, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (console::ScreenChar(row, col + static_cast<int>(i)) != static_cast<unsigned char>(text[i]))
      return false;
  }
  return true;
}

}  // namespace

int PlayerWaitedFor(const GameView& view) {
  // With three players and CurrentPlayer 3 the result is 3. Once the abort dialog stands it is 0,
  // which passes the typing to the opener until the dialog is gone.
  const bool in_turn = view.running && !view.question_shown && view.rounds_left &&
                       view.current_player >= 1 && view.current_player <= view.player_count;
  return in_turn && !view.dialog_shown ? view.current_player : 0;
}

int SeatsInPlay(const GameView& view) {
  const bool chosen = view.running && !view.question_shown && view.player_count >= 1 &&
                      view.player_count <= game::kMaxPlayers;
  return chosen ? view.player_count : game::kMaxPlayers;
}

bool KeyCounts(int seat, const console::Text& key, const GameView& view, const SeatsHeld& held) {
  if (seat < 1 || seat > game::kMaxPlayers) return false;
  if (key == console::key::kEsc) return seat == 1;
  const int player = PlayerWaitedFor(view);
  // While player 3 is waited for, seat 3 types if held[3] is true, and then even the opener's keys
  // are refused, Esc excepted.
  const int typist = player != 0 && held[player] ? player : 1;
  return seat == typist;
}

GameView ReadGameView(bool running) {
  GameView view;
  view.running = running;
  view.question_shown = Shows(20, 30, "Kies het aantal spelers");
  view.dialog_shown = Shows(13, 30, "Spel afbreken? (J/N)");
  view.current_player = game::Game.CurrentPlayer;
  view.player_count = game::Game.PlayerCount;
  view.rounds_left = game::Game.CurrentRound <= game::Game.RoundCount;
  return view;
}

}  // namespace room
