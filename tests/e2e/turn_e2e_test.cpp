// One turn of a one-player game as the player sees it in a real terminal
// emulator: the letters after the key, the first mark about three seconds
// later, the space bar, the answer box, a wrong answer, the solution filled
// in and marked letter by letter, and the verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

const std::string kWrongAnswer = "QQQQQQQQQQQQ";  // twelve capitals, and no word

std::string Sorted(std::string text) {
  std::sort(text.begin(), text.end());
  return text;
}

// The letters of the marked cells, in grid order.
std::string MarkedLetters(const Grid& grid) {
  std::string letters;
  for (const GridCell& cell : grid.cells) {
    if (cell.marked) letters += cell.letter;
  }
  return letters;
}

TEST(OneTurn, AsThePlayerSeesIt) {
  if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  TmuxSession tmux({});
  ASSERT_TRUE(OpenGame(tmux));
  EXPECT_EQ(ReadGrid(tmux.Image()).Letters(), 0) << "letters before the key\n" << tmux.Dump();

  LeadIn lead_in;
  ASSERT_TRUE(ShowLettersTimed(tmux, lead_in));
  const Grid letters = ReadGrid(tmux.Image());
  EXPECT_EQ(letters.Marks(), 0) << tmux.Dump();
  EXPECT_TRUE(tmux.WaitForText(kSpaceBarPrompt, 0ms)) << tmux.Dump();

  // The first mark comes with the third change of the clock's second, 2 to
  // 3 s after the letters. It blinks black on light grey over three cells.
  ASSERT_TRUE(AwaitFirstMark(tmux, lead_in));
  EXPECT_TRUE(MarkCameWithThirdSecondChange(lead_in));
  const PaneImage marked = tmux.Image();
  const Grid grid = ReadGrid(marked);
  EXPECT_EQ(grid.Marks(), 1) << tmux.Dump();
  const auto first = std::find_if(grid.cells.begin(), grid.cells.end(),
                                  [](const GridCell& cell) { return cell.marked; });
  ASSERT_NE(first, grid.cells.end());
  const std::string first_letter = letters.cells[first - grid.cells.begin()].letter;
  for (int col = first->col - 1; col <= first->col + 1; ++col) {
    const ShownCell& cell = marked.At(first->row, col);
    EXPECT_EQ(cell.bg, kLightGrey) << "column " << col;
    EXPECT_TRUE(cell.blink || cell.fg == kBlack) << "column " << col;
  }

  // The space bar while letter 1 is the newest mark: the answer box, and the
  // editor's cursor once it waits.
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Toets uw antwoord in")) << tmux.Dump();
  EXPECT_EQ(tmux.Image().Text(17, 15, 32), "╔════════════════╗");
  ASSERT_TRUE(tmux.WaitFor([&](const auto&) { return tmux.Format("#{cursor_flag}") == "1"; }))
      << "no cursor in the field";
  tmux.SendKeys({kWrongAnswer, "Enter"});

  // The solution: the letter shown so far and dots, then one letter a
  // second, each marked in the grid.
  ASSERT_TRUE(tmux.WaitForText("De oplossing is " + first_letter + std::string(11, '.')))
      << tmux.Dump();
  EXPECT_EQ(tmux.Image().Text(18, 18, 29), kWrongAnswer);
  std::string word;
  ASSERT_TRUE(tmux.WaitForImage(
      [&](const PaneImage& image) {
        word = image.Text(22, 43, 54);
        return image.Text(22, 27, 42) == "De oplossing is " && word.find('.') == std::string::npos;
      },
      15s))
      << tmux.Dump();
  ASSERT_TRUE(tmux.WaitForText("FOUT : U verdient 0 punten", 5s)) << tmux.Dump();
  const Grid solved = ReadGrid(tmux.Image());
  EXPECT_EQ(solved.Marks(), 12) << tmux.Dump();
  EXPECT_EQ(Sorted(MarkedLetters(solved)), Sorted(word)) << tmux.Dump();
  EXPECT_TRUE(std::none_of(solved.cells.begin(), solved.cells.end(), [](const GridCell& cell) {
    return cell.blink;
  })) << "the last mark still blinks";

  // The answer box goes, and the score stays 0.
  EXPECT_TRUE(tmux.WaitForImage(
      [](const PaneImage& image) { return image.Text(17, 15, 34) == std::string(20, ' '); }, 4s))
      << tmux.Dump();
  EXPECT_EQ(tmux.Image().Text(8, 51, 66), "Speler 1 ....  0");
}

}  // namespace
}  // namespace e2e
