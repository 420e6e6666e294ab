// The test build's page only: the draws of a game code from the words the
// page has loaded, as game_code_draws prints them, and the game's places
// on the screen, for the browser tests to compare with the native program.
#include <emscripten.h>

#include <optional>
#include <string>

#include "console/web/json_list.hpp"
#include "game/letter_grid.hpp"
#include "game/turn.hpp"
#include "game/turn_draws.hpp"
#include "web/bridge.hpp"

extern "C" {

// Turns 1..`turns` of the code handed over, one JSON line each; "" for a
// text that is no code. Only while no game runs: it draws as the turns do.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_code_draws(const char* code, int length,
                                                             int turns) {
  static std::string lines;
  lines.clear();
  const std::optional<std::string> text = web::Handed().Take(code, length);
  const std::optional<game::GameCode> parsed = text ? game::ParseGameCode(*text) : std::nullopt;
  for (int turn = 1; parsed && turn <= turns; ++turn) {
    lines += game::TurnDrawsJson(*parsed, turn, game::DrawTurn(*parsed, turn)) + "\n";
  }
  return lines.c_str();
}

// The screen rows and columns of the grid's field rows and columns, and the
// attribute of a blinking mark: JSON.
EMSCRIPTEN_KEEPALIVE const char* lettervloed_test_game_facts() {
  static const std::string facts = [] {
    int field[game::kFieldSize];
    for (int i = 0; i < game::kFieldSize; ++i) field[i] = i + 1;
    const auto rows =
        console::JsonList(field, [](int r) { return std::to_string(game::ScreenRowOf(r)); });
    const auto cols =
        console::JsonList(field, [](int c) { return std::to_string(game::ScreenColOf(c)); });
    // As the console composes it: the blink bit, the background, the foreground.
    const int marked = (game::kBlinkingMarkFore >= 16 ? 0x80 : 0) | (game::kMarkBack % 8) << 4 |
                       game::kBlinkingMarkFore % 16;
    return "{\"gridRows\":" + rows + ",\"gridCols\":" + cols +
           ",\"markedAttr\":" + std::to_string(marked) + "}";
  }();
  return facts.c_str();
}

}  // extern "C"
