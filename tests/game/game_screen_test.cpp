// The game screen's layout, cell by cell.
#include "game/game_screen.hpp"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

class GameScreen : public GameTest {
 protected:
  // Fills the screen with a marker, so that cells left alone can be told.
  void Fill() {
    SetColor(2, 0);
    for (int row = 1; row <= 24; ++row) {
      MoveCursor(row, 1, false);
      PrintText(RepeatChar(79, '+'));
    }
  }
};

TEST_F(GameScreen, Layout) {
  const std::string bar_top = "╔════════════════╤═══════════════════╤════════════════════════╗";
  const std::string grid_letter_row = "║     │     │     │     ║";
  const std::string grid_divider = "╟─────┼─────┼─────┼─────╢";
  const std::string box_middle = "║" + std::string(61, ' ') + "║";
  const struct {
    int players, round;
    std::vector<std::int16_t> scores;
    std::vector<std::string> score_lines;
  } cases[] = {
      {1, 10, {120}, {"Speler 1 ....120"}},
      {4,
       1,
       {5, 0, 37, 120},
       {"Speler 1 ....  5", "Speler 2 ....  0", "Speler 3 .... 37", "Speler 4 ....120"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players);
    Fill();
    Game.PlayerCount = c.players;
    Game.CurrentRound = c.round;
    for (int p = 1; p <= c.players; ++p) Game.Score[p] = c.scores[p - 1];
    if (c.players < 4) Game.Score[4] = 99;  // not shown
    DrawGameScreen();
    ScreenCells cells;
    ReadScreenCells(cells);

    EXPECT_EQ(CellsText(cells, 1, 9, 63), bar_top);
    EXPECT_EQ(CellsText(cells, 2, 9, 63),
              "║  LETTERVLOED   │    Woord : " + std::string(c.round < 10 ? "  " : " ") +
                  std::to_string(c.round) + "    │      ZPR Software      ║");
    EXPECT_EQ(CellsText(cells, 3, 9, 63),
              "╚════════════════╧═══════════════════╧════════════════════════╝");
    EXPECT_EQ(CellsText(cells, 7, 15, 25), "╔═════╤═════╤═════╤═════╗");
    for (int row = 8; row <= 14; ++row) {
      EXPECT_EQ(CellsText(cells, row, 15, 25), row % 2 == 0 ? grid_letter_row : grid_divider);
    }
    EXPECT_EQ(CellsText(cells, 15, 15, 25), "╚═════╧═════╧═════╧═════╝");
    EXPECT_EQ(CellsText(cells, 7, 49, 20), "╔══════════════════╗");
    for (int p = 1; p <= c.players; ++p) {
      EXPECT_EQ(CellsText(cells, 7 + p, 49, 20), "║ " + c.score_lines[p - 1] + " ║");
    }
    EXPECT_EQ(CellsText(cells, 8 + c.players, 49, 20), "╚══════════════════╝");
    EXPECT_EQ(CellsText(cells, 9 + c.players, 49, 20), std::string(20, '+'));
    EXPECT_EQ(CellsText(cells, 21, 9, 63), "╔" + Repeat("═", 61) + "╗");
    EXPECT_EQ(CellsText(cells, 22, 9, 63), box_middle);
    EXPECT_EQ(CellsText(cells, 23, 9, 63), "╚" + Repeat("═", 61) + "╝");

    // Colours by group; every other cell keeps the marker.
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 79; ++col) {
        const bool bar = row <= 3 && col >= 9 && col <= 71;
        const bool grid = row >= 7 && row <= 15 && col >= 15 && col <= 39;
        const bool panel = row >= 7 && row <= 8 + c.players && col >= 49 && col <= 68;
        const bool box = row >= 21 && row <= 23 && col >= 9 && col <= 71;
        const Cell cell = cells[CellIndex(row, col)];
        if (bar) {
          ASSERT_EQ(cell.attr, 0x3f) << row << "," << col;
        } else if (grid) {
          ASSERT_EQ(cell.attr, 0x1f) << row << "," << col;
        } else if (panel || box) {
          ASSERT_EQ(cell.attr, 0x4f) << row << "," << col;
        } else {
          ASSERT_EQ(cell, (Cell{'+', 0x02})) << row << "," << col;
        }
      }
    }
  }
}

}  // namespace
}  // namespace game
