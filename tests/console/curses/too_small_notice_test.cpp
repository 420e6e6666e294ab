// The notice in place of the screen while the window is too small.
#include "console/curses/too_small_notice.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

// Either side falling short is enough: 79 x 25 fails on its columns alone, 80 x 23 on its rows
// alone. The limit itself still passes.
TEST(WindowTooSmall, EightyByTwentyFourIsEnough) {
  struct Case {
    int cols, rows;
    bool too_small;
  };
  const Case cases[] = {
      {80, 25, false}, {80, 24, false}, {200, 60, false},
      {79, 25, true},  {80, 23, true},  {0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowTooSmall(c.cols, c.rows), c.too_small) << c.cols << " x " << c.rows;
  }
}

// The width is inclusive: "one two" is seven characters, so it stays whole at 7 and breaks at 6.
// Empty text gives no lines, not one empty line. What is cut off a longer word is dropped, not
// carried to the next line.
TEST(WrapWords, BreaksBetweenWords) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"one two", 7, {"one two"}},
      {"one two", 6, {"one", "two"}},
      {"a bb ccc dd", 4, {"a bb", "ccc", "dd"}},
      {"Lettervloed heeft", 5, {"Lette", "heeft"}},  // a longer word cut to the width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text << " in " << c.width;
  }
}

TEST(TooSmallNotice, CentredWithTheSizeNeededAndTheSizeThereIs) {
  struct Case {
    int cols, rows;
    // Row before column here, though the window's size is given columns first.
    std::vector<NoticeLine> lines;
  };
  // Both offsets are half the space left, rounded down: five lines in 20 rows start at row 7, and
  // 23 characters in 60 columns at column 18. An empty line gets the middle column.
  const Case cases[] = {
      {60,
       20,
       {
           {7, 1, "Lettervloed heeft een venster van minstens 80 x 24 nodig."},
           {8, 30, ""},
           {9, 18, "Dit venster is 60 x 20."},
           {10, 30, ""},
           {11, 8, "Maak het venster groter om verder te spelen."},
       }},
      {50,
       12,
       {
           {3, 0, "Lettervloed heeft een venster van minstens 80 x 24"},
           {4, 22, "nodig."},
           {5, 25, ""},
           {6, 13, "Dit venster is 50 x 12."},
           {7, 25, ""},
           {8, 3, "Maak het venster groter om verder te spelen."},
       }},
      // More lines than rows: from the top, as many as fit.
      {20,
       3,
       {
           {0, 1, "Lettervloed heeft"},
           {1, 2, "een venster van"},
           {2, 2, "minstens 80 x 24"},
       }},
  };
  for (const Case& c : cases) {
    const std::vector<NoticeLine> lines = TooSmallNotice(c.cols, c.rows);
    // Ends the test on a mismatch, since the loop would otherwise index past the shorter list.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.cols << " x " << c.rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].row, c.lines[i].row) << c.cols << " x " << c.rows << ", line " << i;
      EXPECT_EQ(lines[i].col, c.lines[i].col) << c.cols << " x " << c.rows << ", line " << i;
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.cols << " x " << c.rows << ", line " << i;
    }
  }
}

}  // namespace
}  // namespace console
