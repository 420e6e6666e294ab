// The game screen's layout, cell by cell.
#include "game/game_screen.hpp"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"

namespace game {
namespace {

class GameScreen : public GameTest {};

TEST_F(GameScreen, FourPlayers) {
  DrawFourPlayerGameScreen();
  ScreenCells cells;
  ReadScreenCells(cells);
  EXPECT_TRUE(support::Shows(cells, kFourPlayerGameScreen, kGameLegend));
}

// One player: a panel of three rows, and below it the marker; the round
// number and a score of three digits fill their fields; player 4's score is
// not shown.
TEST_F(GameScreen, OnePlayerInTheLastRound) {
  FillWithMarker();
  Game.PlayerCount = 1;
  Game.CurrentRound = 10;
  Game.Score = {0, 120, 0, 0, 99};
  DrawGameScreen();
  ScreenCells cells;
  ReadScreenCells(cells);
  const std::string marker(20, '+');
  EXPECT_TRUE(support::Shows(cells,
                             Patched(kFourPlayerGameScreen, {{2, 39, " 10"},
                                                             {8, 49, "║ Speler 1 ....120 ║"},
                                                             {9, 49, "╚══════════════════╝"},
                                                             {10, 49, marker, "m"},
                                                             {11, 49, marker, "m"},
                                                             {12, 49, marker, "m"}}),
                             kGameLegend));
}

}  // namespace
}  // namespace game
