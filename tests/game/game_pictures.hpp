// The game's screens as pictures: the game screen of four players, drawn
// over a marker so that the cells it leaves alone show, and what the turns,
// the abort dialog and the results change in it or draw instead.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"
#include "game/game_screen.hpp"
#include "game/game_state.hpp"
#include "tests/screens/title_picture.hpp"
#include "tests/support/screen_picture.hpp"

namespace game {

using support::Patch;
using support::Patched;
using support::ScreenPicture;

// The colour letters: b the title bar's, g the grid's, r the score panel's
// and the message box's (and the answer box's), a the answer field's, k the
// abort dialog's, m the marker's, d never written.
inline const support::Legend kGameLegend = {{'b', 0x3f}, {'g', 0x1f}, {'r', 0x4f}, {'a', 0x70},
                                            {'k', 0x5f}, {'m', 0x02}, {'d', 0x07}};

// Fills rows `first_row`..`last_row`, columns 1..79, with '+' in 2 on 0:
// what is drawn over it then leaves alone shows.
inline void FillWithMarker(int first_row = 1, int last_row = 24) {
  console::SetColor(2, 0);
  for (int row = first_row; row <= last_row; ++row) {
    console::MoveCursor(row, 1, false);
    console::PrintText(console::RepeatChar(79, '+'));
  }
}

// The marker, then the game screen of four players in round 1 with 5, 0, 37
// and 120 points.
inline void DrawFourPlayerGameScreen() {
  FillWithMarker();
  Game.PlayerCount = 4;
  Game.CurrentRound = 1;
  Game.Score = {0, 5, 0, 37, 120};
  DrawGameScreen();
}

// What DrawFourPlayerGameScreen shows.
inline const ScreenPicture kFourPlayerGameScreen = {
    {
        "++++++++╔════════════════╤═══════════════════╤════════════════════════╗++++++++ ",
        "++++++++║  LETTERVLOED   │    Woord :   1    │      ZPR Software      ║++++++++ ",
        "++++++++╚════════════════╧═══════════════════╧════════════════════════╝++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "++++++++++++++╔═════╤═════╤═════╤═════╗+++++++++╔══════════════════╗+++++++++++ ",
        "++++++++++++++║     │     │     │     ║+++++++++║ Speler 1 ....  5 ║+++++++++++ ",
        "++++++++++++++╟─────┼─────┼─────┼─────╢+++++++++║ Speler 2 ....  0 ║+++++++++++ ",
        "++++++++++++++║     │     │     │     ║+++++++++║ Speler 3 .... 37 ║+++++++++++ ",
        "++++++++++++++╟─────┼─────┼─────┼─────╢+++++++++║ Speler 4 ....120 ║+++++++++++ ",
        "++++++++++++++║     │     │     │     ║+++++++++╚══════════════════╝+++++++++++ ",
        "++++++++++++++╟─────┼─────┼─────┼─────╢++++++++++++++++++++++++++++++++++++++++ ",
        "++++++++++++++║     │     │     │     ║++++++++++++++++++++++++++++++++++++++++ ",
        "++++++++++++++╚═════╧═════╧═════╧═════╝++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "++++++++╔═════════════════════════════════════════════════════════════╗++++++++ ",
        "++++++++║                                                             ║++++++++ ",
        "++++++++╚═════════════════════════════════════════════════════════════╝++++++++ ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "                                                                                ",
    },
    {
        "mmmmmmmmbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbmmmmmmmmd",
        "mmmmmmmmbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbmmmmmmmmd",
        "mmmmmmmmbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmrrrrrrrrrrrrrrrrrrrrmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmgggggggggggggggggggggggggmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmmmmmrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrmmmmmmmmd",
        "mmmmmmmmrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrmmmmmmmmd",
        "mmmmmmmmrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrmmmmmmmmd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
    },
};

// The answer box under the grid with its field empty, and the prompt.
inline const std::vector<Patch> kAnswerBox = {
    {17, 15, "╔════════════════╗", "r"},
    {18, 15, "║                ║", "rrraaaaaaaaaaaarrr"},
    {19, 15, "╚════════════════╝", "r"},
    {22, 27, "Toets uw antwoord in                        "},
};

// The results over the title screen: the heading, `lines` from row 15 and
// the request for a key, all in the inner area's colours.
inline ScreenPicture ResultsPicture(const std::vector<std::string>& lines) {
  std::vector<Patch> patches = {{12, 37, "UITSLAG"}, {21, 32, "Druk op een toets"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    patches.push_back({15 + static_cast<int>(i), 26, lines[i]});
  }
  return Patched(screens::kTitlePicture, patches);
}

}  // namespace game
