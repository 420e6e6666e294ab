// The write rules of the text screen: the fit rule, wrap at column 80 and the
// scroll of rows 1..24.
#include "console/screen.hpp"

#include <gtest/gtest.h>

namespace console {
namespace {

// Marks every row with its own letter so a scroll shows where rows went.
Screen Lettered() {
  Screen s;
  for (int row = 1; row <= kRows; ++row) {
    s.MoveTo(row, 1);
    s.SetAttribute(static_cast<std::uint8_t>(row));
    s.Write(Text(1, static_cast<char>('A' + row - 1)));
  }
  s.SetAttribute(0x1f);
  return s;
}

struct WriteCase {
  const char* name;
  int row, col;
  int length;
  int end_row, end_col;  // the cursor afterwards
  bool scrolled;
};

class WriteRules : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteRules, CursorAndScroll) {
  const WriteCase& c = GetParam();
  Screen s = Lettered();
  s.MoveTo(c.row, c.col);
  s.Write(Text(c.length, 'x'));
  EXPECT_EQ(s.Row(), c.end_row);
  EXPECT_EQ(s.Col(), c.end_col);
  // Row 1 held 'A' before; after a scroll it holds what row 2 held.
  EXPECT_EQ(s.At(1, 1).code, c.scrolled ? 'B' : 'A');
  EXPECT_EQ(s.At(25, 1).code, 'Y') << "row 25 never scrolls";
}

INSTANTIATE_TEST_SUITE_P(
    Screen, WriteRules,
    testing::Values(
        // 79 characters from column 1 of row 24 stop in column 80: no scroll.
        WriteCase{"Row24Fits79", 24, 1, 79, 24, 80, false},
        // The 80th character is written in column 80, then the wrap scrolls.
        WriteCase{"Row24Writes80", 24, 1, 80, 24, 1, true},
        // A text that fits exactly up to column 80 gets no line end first.
        WriteCase{"ExactFitWraps", 5, 71, 10, 6, 1, false},
        // Ten characters at column 75 do not fit: new line first, then all ten.
        WriteCase{"NoFitMovesFirst", 5, 75, 10, 6, 11, false},
        // No fit on row 24: the line end scrolls before the text.
        WriteCase{"NoFitOnRow24Scrolls", 24, 75, 10, 24, 11, true},
        // Column 80 of row 25 scrolls rows 1..24 and puts the cursor on row 24.
        WriteCase{"Row25Column80", 25, 80, 1, 24, 1, true},
        WriteCase{"EmptyTextNothing", 25, 80, 0, 25, 80, false}),
    [](const auto& test) { return test.param.name; });

TEST(Screen, NoFitTextLandsWholeOnNextRow) {
  Screen s;
  s.MoveTo(5, 75);
  s.Write("0123456789");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.At(6, 1 + i).code, '0' + i);
  EXPECT_EQ(s.At(5, 75).code, ' ');
}

struct NewLineCase {
  const char* name;
  int row, col;
  bool scrolled;
};

class NewLineRules : public testing::TestWithParam<NewLineCase> {};

TEST_P(NewLineRules, CursorAndScroll) {
  const NewLineCase& c = GetParam();
  Screen s = Lettered();
  s.MoveTo(c.row, c.col);
  s.NewLine();
  EXPECT_EQ(s.Row(), 24);
  EXPECT_EQ(s.Col(), 1);
  if (c.scrolled) {
    EXPECT_EQ(s.At(1, 1).code, 'B');
    EXPECT_EQ(s.At(23, 1).code, 'X');
    EXPECT_EQ(s.At(24, 1), (Cell{' ', 0x1f})) << "the new row is blank in the current colours";
  } else {
    EXPECT_EQ(s.At(1, 1).code, 'A');
    EXPECT_EQ(s.At(23, 1).code, 'W');
    EXPECT_EQ(s.At(24, 1), (Cell{'X', 24}));
  }
  EXPECT_EQ(s.At(25, 1), (Cell{'Y', 25})) << "row 25 never scrolls";
}

INSTANTIATE_TEST_SUITE_P(Screen, NewLineRules,
                         testing::Values(
                             // Above row 24 a line end just moves to the next row.
                             NewLineCase{"AboveRow24JustMoves", 23, 40, false},
                             // On row 25 it scrolls rows 1..24, leaves row 25 and blanks row 24.
                             NewLineCase{"OnRow25ScrollsAboveIt", 25, 10, true}),
                         [](const auto& test) { return test.param.name; });

TEST(Screen, ClearUsesCurrentAttributeAndHomesCursor) {
  Screen s = Lettered();
  s.SetCursorVisible(false);
  s.MoveTo(12, 12);
  s.Clear();
  for (const Cell& cell : s.Cells()) ASSERT_EQ(cell, (Cell{' ', 0x1f}));
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Col(), 1);
  EXPECT_FALSE(s.CursorVisible()) << "clearing keeps the cursor's visibility";
}

TEST(Screen, GenerationMovesOnlyWithCells) {
  Screen s;
  const auto before = s.Generation();
  s.MoveTo(3, 3);
  s.SetAttribute(0x4f);
  s.Write("");
  EXPECT_EQ(s.Generation(), before);
  s.Write("a");
  EXPECT_NE(s.Generation(), before);
}

}  // namespace
}  // namespace console
