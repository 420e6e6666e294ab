/*
 * Lays the word's twelve letters on a random path through the field and prints the field.
 * GeneratePath fills the shared Letters, which DrawGridLetters then reads together with
 * Words.CurrentWord, so both must be set before it runs.
 */
#include "game/letter_grid.hpp"

#include "console/console.hpp"
#include "game/game_state.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"

namespace game {
namespace {

void ClearGrid(LetterGrid& grid) {
  for (int row = 0; row <= kFieldSize + 1; ++row) {
    for (int col = 0; col <= kFieldSize + 1; ++col) {
      // The border is never free, so a step off the field is refused like a taken cell, without
      // range checks.
      const bool border = row == 0 || col == 0 || row == kFieldSize + 1 || col == kFieldSize + 1;
      grid.Grid[row][col] = border ? kBorderCell : kFreeCell;
    }
  }
  // Row 0 means that a letter has no cell yet; TryPath relies on it.
  grid.PathRow.fill(0);
  grid.PathCol.fill(0);
}

// One attempt of the walk; false when a letter found no free cell.
bool TryPath(LetterGrid& grid, const std::function<double()>& draw) {
  ClearGrid(grid);
  // The start is not yet letter 1, which may land on it or on a neighbour.
  int row = RandomWhole(draw(), kFieldSize);
  int col = RandomWhole(draw(), kFieldSize);
  for (int k = 1; k <= kWordLength; ++k) {
    for (int tries = 0; tries < kTriesPerLetter && grid.PathRow[k] == 0; ++tries) {
      // Steps are -1, 0 or 1. Standing still fails from the second letter on, as the cell is
      // taken.
      const int dr = RandomWhole(draw(), 3) - 2;
      const int dc = RandomWhole(draw(), 3) - 2;
      if (grid.Grid[row + dr][col + dc] == kFreeCell) {
        grid.PathRow[k] = static_cast<std::int16_t>(row + dr);
        grid.PathCol[k] = static_cast<std::int16_t>(col + dc);
      }
    }
    if (grid.PathRow[k] == 0) return false;
    row = grid.PathRow[k];
    col = grid.PathCol[k];
    grid.Grid[row][col] = static_cast<std::int16_t>(k);
  }
  return true;
}

}  // namespace

void WalkPath(LetterGrid& grid, const std::function<double()>& draw) {
  // A stuck attempt is thrown away whole; the draws simply go on.
  while (!TryPath(grid, draw)) {
  }
}

void GeneratePath() {
  WalkPath(Letters, console::Random);
}

int FillerLetter() {
  // 64 + 1 is A, 64 + 26 is Z.
  return 64 + RandomWhole(console::Random(), 26);
}

void DrawGridLetters() {
  using namespace console;
  screens::UsePalette(1);
  // Each filler takes one draw in this cell order; another order would change a seeded grid.
  for (int row = 1; row <= kFieldSize; ++row) {
    for (int col = 1; col <= kFieldSize; ++col) {
      MoveCursor(ScreenRowOf(row), ScreenColOf(col), false);
      const int k = Letters.Grid[row][col];
      if (k != kFreeCell) {
        PrintText(MidPart(Words.CurrentWord, k, 1));
      } else {
        PrintText(CharOf(FillerLetter()));
      }
    }
  }
}

}  // namespace game
