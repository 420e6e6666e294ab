// The random walk of the word's path and the sixteen grid letters.
#include "game/letter_grid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

using Cell2 = std::pair<int, int>;

// A number that makes RandomWhole(r, n) give `whole`.
double For(int whole, int n) {
  return (whole - 0.5) / n;
}
// The two numbers of one try with steps (dr, dc).
void Step(std::vector<double>& draws, int dr, int dc) {
  draws.push_back(For(dr + 2, 3));
  draws.push_back(For(dc + 2, 3));
}
void Start(std::vector<double>& draws, int row, int col) {
  draws.push_back(For(row, 4));
  draws.push_back(For(col, 4));
}

// A serpentine from (1, 1): letter 1 on the start cell, then right, down,
// left, down, right.
const std::vector<Cell2> kSerpentine = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 3},
                                        {2, 2}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};
void Serpentine(std::vector<double>& draws) {
  Start(draws, 1, 1);
  Step(draws, 0, 0);
  for (int i = 0; i < 3; ++i) Step(draws, 0, 1);
  Step(draws, 1, 0);
  for (int i = 0; i < 3; ++i) Step(draws, 0, -1);
  Step(draws, 1, 0);
  for (int i = 0; i < 3; ++i) Step(draws, 0, 1);
}

void ExpectPath(const LetterGrid& g, const std::vector<Cell2>& path) {
  for (int k = 1; k <= kWordLength; ++k) {
    EXPECT_EQ(Cell2(g.PathRow[k], g.PathCol[k]), path[k - 1]) << "letter " << k;
    EXPECT_EQ(g.Grid[path[k - 1].first][path[k - 1].second], k);
  }
}

TEST(LetterGrid, DrawOrderOfTheWalk) {
  const struct {
    const char* what;
    std::function<void(std::vector<double>&)> script;
    std::vector<Cell2> path;
  } cases[] = {
      {"one attempt", Serpentine, kSerpentine},
      {"misses count as tries: border, own cell, used cell",
       [](auto& d) {
         Start(d, 1, 1);
         Step(d, -1, 0);  // border
         Step(d, 0, 0);   // the free start cell: letter 1 there
         Step(d, 0, 0);   // letter 2: its own cell is taken
         Step(d, 0, -1);  // border
         for (int i = 0; i < 3; ++i) Step(d, 0, 1);
         Step(d, 0, -1);  // letter 5: back onto letter 3
         Step(d, 1, 0);
         for (int i = 0; i < 3; ++i) Step(d, 0, -1);
         Step(d, 1, 0);
         for (int i = 0; i < 3; ++i) Step(d, 0, 1);
       },
       kSerpentine},
      {"fifty misses throw the attempt away",
       [](auto& d) {
         Start(d, 4, 4);
         Step(d, 0, 0);
         for (int i = 0; i < 50; ++i) Step(d, 1, 1);
         Serpentine(d);
       },
       kSerpentine},
      {"a dead end throws the attempt away",
       [](auto& d) {
         // Corner (1, 1) walled in by letters 1..3; letter 4 has no free cell.
         Start(d, 2, 2);
         Step(d, -1, 0);  // letter 1 at (1, 2)
         Step(d, 1, 0);   // letter 2 at (2, 2)
         Step(d, 0, -1);  // letter 3 at (2, 1)
         Step(d, -1, 0);  // letter 4 at (1, 1)
         for (int i = 0; i < 50; ++i) Step(d, i % 3 - 1, 1 - i % 3);
         Serpentine(d);
       },
       kSerpentine},
      {"letter 1 next to the start cell",
       [](auto& d) {
         Start(d, 3, 3);
         Step(d, 1, 1);  // (4, 4)
         for (int i = 0; i < 3; ++i) Step(d, 0, -1);
         Step(d, -1, 0);
         for (int i = 0; i < 3; ++i) Step(d, 0, 1);
         Step(d, -1, 0);
         for (int i = 0; i < 3; ++i) Step(d, 0, -1);
       },
       {{4, 4},
        {4, 3},
        {4, 2},
        {4, 1},
        {3, 1},
        {3, 2},
        {3, 3},
        {3, 4},
        {2, 4},
        {2, 3},
        {2, 2},
        {2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> draws;
    c.script(draws);
    std::size_t used = 0;
    LetterGrid grid;
    // A walk that wants more numbers than the script holds would go on
    // failing attempts for ever: it stops there.
    EXPECT_NO_THROW(WalkPath(grid, [&] {
      if (used == draws.size()) throw std::out_of_range("more numbers than scripted");
      return draws[used++];
    }));
    EXPECT_EQ(used, draws.size()) << "every scripted number, and no more";
    ExpectPath(grid, c.path);
  }
}

TEST(LetterGrid, EveryPathKeepsTheRules) {
  for (int seed = 0; seed < 2000; ++seed) {
    console::Reseed(seed);
    GeneratePath();
    const LetterGrid& g = Letters;
    int free_cells = 0;
    std::vector<int> seen(kWordLength + 1, 0);
    for (int r = 0; r <= 5; ++r) {
      for (int c = 0; c <= 5; ++c) {
        const int v = g.Grid[r][c];
        if (r == 0 || c == 0 || r == 5 || c == 5) {
          ASSERT_EQ(v, kBorderCell) << seed;
        } else if (v == kFreeCell) {
          ++free_cells;
        } else {
          ASSERT_TRUE(v >= 1 && v <= kWordLength) << seed;
          ++seen[v];
        }
      }
    }
    ASSERT_EQ(free_cells, 4) << seed;
    for (int k = 1; k <= kWordLength; ++k) {
      ASSERT_EQ(seen[k], 1) << seed;
      ASSERT_TRUE(g.PathRow[k] >= 1 && g.PathRow[k] <= 4 && g.PathCol[k] >= 1 && g.PathCol[k] <= 4);
      ASSERT_EQ(g.Grid[g.PathRow[k]][g.PathCol[k]], k) << seed;
      if (k > 1) {
        const int dr = std::abs(g.PathRow[k] - g.PathRow[k - 1]);
        const int dc = std::abs(g.PathCol[k] - g.PathCol[k - 1]);
        ASSERT_TRUE(dr <= 1 && dc <= 1 && dr + dc > 0) << seed << " letter " << k;
      }
    }
  }
}

class GridLetters : public GameTest {};

TEST_F(GridLetters, WordLettersAndFillersInRowOrder) {
  LetterGrid scripted;
  std::vector<double> draws;
  Serpentine(draws);
  std::size_t used = 0;
  WalkPath(scripted, [&] { return draws[used++]; });
  Letters = scripted;
  Words.CurrentWord = "VYFENTWINTIG";
  console::Reseed(7);
  for (int i = 0; i < 4; ++i) console::Random();
  const double fifth = console::Random();
  console::Reseed(7);
  DrawGridLetters();
  EXPECT_EQ(console::Random(), fifth) << "one number for each free cell";

  // Field rows 1..3 hold the serpentine, field row 4 the fillers of seed 7,
  // each letter in the centre of its cell; nothing else is written.
  ScreenCells cells;
  ReadScreenCells(cells);
  std::array<std::string, 25> screen;
  screen.fill(std::string(80, ' '));
  screen[8 - 1] =
      "                 V     Y     F     E                                            ";
  screen[10 - 1] =
      "                 I     W     T     N                                            ";
  screen[12 - 1] =
      "                 N     T     I     G                                            ";
  screen[14 - 1] =
      "                 F     H     T     W                                            ";
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowUtf8(cells, row), screen[row - 1]) << "row " << row;
  }
  for (const int row : {8, 10, 12, 14}) {
    for (const int col : {18, 24, 30, 36}) {
      EXPECT_EQ(cells[CellIndex(row, col)].attr, 0x1f) << row << "," << col;
    }
  }
}

}  // namespace
}  // namespace game
