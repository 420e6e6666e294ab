// The 4 x 4 letter field: the word's path of neighbouring cells and the
// sixteen letters on the game screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace game {

inline constexpr int kFieldSize = 4;
inline constexpr std::int16_t kBorderCell = -1;
inline constexpr std::int16_t kFreeCell = 0;
// Draws for one letter before the attempt is given up.
inline constexpr int kTriesPerLetter = 50;

struct LetterGrid {
  // Rows and columns 0..5; 0 and 5 are the border (-1), 1..4 the field, where
  // a cell holds letter k (1..12) of the word or 0 (a filler letter).
  std::array<std::array<std::int16_t, kFieldSize + 2>, kFieldSize + 2> Grid{};
  // Field cell of letter k, k = 1..12; element 0 unused.
  std::array<std::int16_t, 13> PathRow{};
  std::array<std::int16_t, 13> PathCol{};
};
inline LetterGrid Letters;

// Lays a random path in `grid`, taking numbers in [0, 1) from `draw`:
// start row, start column, then a row and a column step for each try.
void WalkPath(LetterGrid& grid, const std::function<double()>& draw);

// The turn's new path in Letters, from the console's generator.
void GeneratePath();

// Writes the word's letters and four random filler letters into the grid frame.
void DrawGridLetters();

// The code of a filler letter, A..Z, drawn with one random number.
int FillerLetter();

// Screen place of the letter of field cell (row, col).
constexpr int ScreenRowOf(int field_row) {
  return 2 * field_row + 6;
}
constexpr int ScreenColOf(int field_col) {
  return 6 * field_col + 12;
}

}  // namespace game
