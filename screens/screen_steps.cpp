/*
 * Shared drawing and key-reading steps, built on the console's cursor and text calls; colours are
 * whatever the caller set before.
 */
#include "screens/screen_steps.hpp"

#include "console/console.hpp"
#include "screens/palette.hpp"

namespace screens {

using namespace console;

void PrintAt(int row, int col, const Text& text) {
  MoveCursor(row, col, false);
  PrintText(text);
}

void PrintLines(std::span<const PlacedLine> lines) {
  for (const PlacedLine& line : lines) {
    PrintAt(line.row, line.col, line.text);
    if (line.line_end) NewLine();
  }
}

void BlankInnerArea(int first_row, int last_row) {
  // 71 blanks from column 5 end at column 75, just short of the frame's right edge.
  for (int row = first_row; row <= last_row; ++row) PrintAt(row, 5, Blanks(71));
}

Text ChooseKey(const std::function<bool(const Text&)>& accepts) {
  console::DiscardWaitingKeys();
  for (;;) {
    Text key = ReadKey();
    // An empty key is skipped without a beep.
    if (key.empty()) continue;
    if (accepts(key)) return key;
    Beep();
  }
}

}  // namespace screens
