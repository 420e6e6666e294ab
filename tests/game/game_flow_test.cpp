// The player-count question.
#include <gtest/gtest.h>

#include <map>

#include "game_fixture.hpp"

namespace game {
namespace {

class PlayerCountQuestion : public GameTest {};

TEST_F(PlayerCountQuestion, KeysAndScreen) {
  using namespace key;
  const struct {
    const char* what;
    std::vector<Text> keys;
    bool play;
    int players, beeps;
  } cases[] = {
      {"refused keys, then 3", {"0", "5", "9", "a", kEnter, F(1), kUp, "3"}, true, 3, 7},
      {"1 and 4", {"1"}, true, 1, 0},
      {"4", {"4"}, true, 4, 0},
      {"Esc cancels", {"x", kEsc}, false, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetColor(2, 0);
    for (int row = 10; row <= 22; ++row) {
      MoveCursor(row, 1, false);
      PrintText(RepeatChar(79, '+'));
    }
    Game.PlayerCount = 2;
    const int beeps = Beeps(vc.sink);
    vc.terminal.TypeNow("2");  // typed before the question: thrown away
    for (const Text& k : c.keys) vc.terminal.TypeAfter(10ms, k);
    EXPECT_EQ(AskPlayerCount(), c.play);
    EXPECT_EQ(Game.PlayerCount, c.players);
    EXPECT_EQ(Beeps(vc.sink) - beeps, c.beeps);

    ScreenCells cells;
    ReadScreenCells(cells);
    EXPECT_EQ(CellsText(cells, 10, 1, 79), std::string(79, '+')) << "row 10 is left alone";
    const std::map<int, std::string> lines = {
        {14, "1. 1 Speler"}, {15, "2. 2 Spelers"}, {16, "3. 3 Spelers"}, {17, "4. 4 Spelers"}};
    for (int row = 11; row <= 22; ++row) {
      std::string expected(71, ' ');
      if (lines.contains(row)) expected.replace(30, lines.at(row).size(), lines.at(row));
      if (row == 20) expected.replace(25, 23, "Kies het aantal spelers");
      EXPECT_EQ(CellsText(cells, row, 5, 71), expected) << row;
      EXPECT_EQ(CellsText(cells, row, 1, 4), "++++");
      for (int col = 5; col <= 75; ++col) ASSERT_EQ(cells[CellIndex(row, col)].attr, 0x1f);
    }
  }
}

}  // namespace
}  // namespace game
