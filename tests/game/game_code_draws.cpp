// The draws of the ten turns of a one-player game for each code given, from
// the built-in words, one JSON line a turn (TurnDrawsJson), so that a test
// of another build can compare its draws with these:
//
//   game_code_draws CODE...
#include <cstdio>

#include "game/game.hpp"
#include "game/turn_draws.hpp"

int main(int argc, char** argv) {
  game::LoadWordList();
  for (int i = 1; i < argc; ++i) {
    const std::optional<game::GameCode> code = game::ParseGameCode(argv[i]);
    if (!code) {
      std::fprintf(stderr, "game_code_draws: not a game code: argument %d\n", i);
      return 2;
    }
    for (int turn = 1; turn <= game::Game.RoundCount; ++turn) {
      std::printf("%s\n", game::TurnDrawsJson(*code, turn, game::DrawTurn(*code, turn)).c_str());
    }
  }
  return 0;
}
