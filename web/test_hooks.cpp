// The test build's page only: the draws of a game code from the words the
// page has loaded, as game_code_draws prints them, for the browser tests to
// compare with the native program's.
#include <emscripten.h>

#include <optional>
#include <string>

#include "game/turn_draws.hpp"
#include "web/page_options.hpp"

extern "C" {

// Turns 1..`turns` of the code handed over (web::HandedText), one JSON line
// each; "" for a text that is no code. Only while no game runs: it draws as
// the turns do.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_code_draws(int turns) {
  static std::string lines;
  lines.clear();
  const std::optional<game::GameCode> code = game::ParseGameCode(web::HandedText());
  for (int turn = 1; code && turn <= turns; ++turn) {
    lines += game::TurnDrawsJson(*code, turn, game::DrawTurn(*code, turn)) + "\n";
  }
  return lines.c_str();
}

}  // extern "C"
