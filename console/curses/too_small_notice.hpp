// The notice shown in place of the screen while the window is too small for
// it. Pure: the window's size comes in.
#pragma once

#include <string>
#include <vector>

#include "console/screen_cells.hpp"

namespace console {

// Row 25 holds only the rare error line: a window of 24 rows is enough.
inline constexpr int kMinRows = kRows - 1;

bool WindowTooSmall(int cols, int rows);

// `text` in lines of at most `width` columns, broken between words; a word
// longer than that cut to it.
std::vector<std::string> WrapWords(const std::string& text, int width);

// One line of the notice, rows and columns from 0.
struct NoticeLine {
  int row;
  int col;
  std::string text;
  friend bool operator==(const NoticeLine&, const NoticeLine&) = default;
};
// The notice for a window of `cols` x `rows`: centred, blank lines between its
// sentences, the lines below the window left out.
std::vector<NoticeLine> TooSmallNotice(int cols, int rows);

}  // namespace console
