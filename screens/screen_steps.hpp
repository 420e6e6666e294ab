// Steps that the menu, the game and the instructions take the same way.
#pragma once

#include <functional>
#include <span>

#include "console/cp437.hpp"

namespace screens {

// Error 242: a store of texts and tables is damaged; it ends the program.
inline constexpr int kDamagedTablesError = 242;

// Writes `text` at (row, col) with the cursor hidden.
void PrintAt(int row, int col, const console::Text& text);

// A line of a fixed screen text: where it starts, and whether a line end
// follows it.
struct PlacedLine {
  int row;
  int col;
  const char* text;
  bool line_end;
};
void PrintLines(std::span<const PlacedLine> lines);

// Blanks rows first..last of the frame's inner area (columns 5..75) in the
// current colours.
void BlankInnerArea(int first_row, int last_row);

// Throws away the keys typed so far, then waits for a key that `accepts`
// takes and returns it. Every other key gets a Beep and is forgotten.
console::Text ChooseKey(const std::function<bool(const console::Text&)>& accepts);

}  // namespace screens
