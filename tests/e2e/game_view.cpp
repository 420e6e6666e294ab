#include "tests/e2e/game_view.hpp"

namespace e2e {

bool IsCapital(const std::string& glyph) {
  return glyph.size() == 1 && glyph[0] >= 'A' && glyph[0] <= 'Z';
}

int Grid::Letters() const {
  int letters = 0;
  for (const GridCell& cell : cells) letters += IsCapital(cell.letter);
  return letters;
}

int Grid::Marks() const {
  int marks = 0;
  for (const GridCell& cell : cells) marks += cell.marked;
  return marks;
}

// Field row r and column c (1..4) have their letter at row 2r + 6, column 6c + 12.
Grid ReadGrid(const PaneImage& image) {
  Grid grid;
  for (int i = 0; i < 16; ++i) {
    GridCell& cell = grid.cells[i];
    cell.row = 2 * (i / 4 + 1) + 6;
    cell.col = 6 * (i % 4 + 1) + 12;
    const ShownCell& shown = image.At(cell.row, cell.col);
    cell.letter = shown.glyph;
    cell.marked = shown.bg == kLightGrey || shown.reverse;
    cell.blink = shown.blink;
  }
  return grid;
}

testing::AssertionResult OpenGame(TmuxSession& tmux) {
  const std::pair<const char*, const std::string> steps[] = {
      {nullptr, kMenuPrompt}, {"1", "Kies het aantal spelers"}, {"1", kReadyPrompt}};
  for (const auto& [key, text] : steps) {
    if (key) tmux.SendKeys({key});
    if (!tmux.WaitForText(text)) {
      return testing::AssertionFailure() << "no \"" << text << "\"\n" << tmux.Dump();
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ShowLetters(TmuxSession& tmux) {
  tmux.SendKeys({"x"});
  if (tmux.WaitForImage([](const PaneImage& image) { return ReadGrid(image).Letters() == 16; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the sixteen letters do not appear\n" << tmux.Dump();
}

}  // namespace e2e
