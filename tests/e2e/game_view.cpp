/*
 * Reads the letter grid out of a captured tmux pane and plays the game through key presses,
 * waiting after them for the screen or the program's end that should follow. The steps that drive
 * the program return a gtest result, which on failure carries a dump of the screen. The timing
 * check is three calls on one LeadIn, in this order: ShowLettersTimed sends the key and fills the
 * first three times, AwaitFirstMark narrows the last unmarked capture and sets the marked one, and
 * MarkCameWithThirdSecondChange judges the four times without touching the terminal.
 */
#include "tests/e2e/game_view.hpp"

#include <optional>
#include <thread>
#include <vector>

namespace e2e {

// The size test comes first, so an empty glyph is never indexed, and a glyph of several UTF-8
// bytes is no capital.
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
  // Cells go row by row: i = 6 is field row 2, column 3, so its letter is at row 10, column 30.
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

testing::AssertionResult Shows(TmuxSession& tmux, const std::string& text) {
  if (tmux.WaitForText(text)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no \"" << text << "\"\n" << tmux.Dump();
}

testing::AssertionResult OpenGame(TmuxSession& tmux) {
  // A null key sends nothing: the first step only waits for the menu, so that the 1 is not typed
  // before it shows.
  const std::pair<const char*, const std::string> steps[] = {
      {nullptr, kMenuPrompt}, {"1", "Kies het aantal spelers"}, {"1", kReadyPrompt}};
  for (const auto& [key, text] : steps) {
    if (key) tmux.SendKeys({key});
    if (testing::AssertionResult shown = Shows(tmux, text); !shown) return shown;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult AbandonGame(TmuxSession& tmux) {
  tmux.SendKeys({"Escape"});
  if (testing::AssertionResult asked = Shows(tmux, "Spel afbreken? (J/N)"); !asked) return asked;
  tmux.SendKeys({"j"});
  return Shows(tmux, kMenuPrompt);
}

testing::AssertionResult QuitFromMenu(TmuxSession& tmux, Ending* ending) {
  tmux.SendKeys({"9"});
  const std::optional<Ending> ended = tmux.WaitForEnd();
  if (!ended) return testing::AssertionFailure() << "the program does not end\n" << tmux.Dump();
  // Filled before the status is judged, so the caller has it after a bad exit status too; it stays
  // untouched when the program does not end.
  if (ending) *ending = *ended;
  if (ended->exit_status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "exit status " << ended->exit_status << ", signal " << ended->signal
         << ", modes restored " << ended->modes_restored << "\n"
         << tmux.Dump();
}

testing::AssertionResult ShowLetters(TmuxSession& tmux) {
  tmux.SendKeys({"x"});
  // All sixteen must show in one capture; a half-drawn grid keeps the wait going.
  if (tmux.WaitForImage([](const PaneImage& image) { return ReadGrid(image).Letters() == 16; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the sixteen letters do not appear\n" << tmux.Dump();
}

namespace {

using Wall = LeadIn::Wall;
using std::chrono::floor;
using std::chrono::seconds;

// From the second's change to a capture that shows the mark: the program
// (the benchmark measures its 2 ms) and tmux reading the terminal.
constexpr auto kShowLag = 100ms;

long long MillisAfter(Wall::time_point t, Wall::time_point origin) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - origin).count();
}

}  // namespace

testing::AssertionResult ShowLettersTimed(TmuxSession& tmux, LeadIn& lead_in) {
  // Between 50 and 500 ms past a whole second.
  const auto past = Wall::now() - floor<seconds>(Wall::now());
  if (past < 50ms) std::this_thread::sleep_for(50ms - past);
  // At 700 ms this sleeps 350 ms, to 50 ms into the next second. At most one of the two sleeps
  // runs, as `past` is not measured again.
  if (past > 500ms) std::this_thread::sleep_for(1s - past + 50ms);
  lead_in.key_sent = Wall::now();
  // A lower bound in case the very first capture already shows the mark.
  lead_in.unmarked = lead_in.key_sent;
  const testing::AssertionResult shown = ShowLetters(tmux);
  lead_in.letters_seen = Wall::now();
  return shown;
}

testing::AssertionResult AwaitFirstMark(TmuxSession& tmux, LeadIn& lead_in) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    // Taken before the capture, as `marked` is taken after it: the mark appeared between the two
    // times, however long a capture takes.
    const Wall::time_point begun = Wall::now();
    if (ReadGrid(tmux.Image()).Marks() > 0) {
      lead_in.marked = Wall::now();
      return testing::AssertionSuccess();
    }
    lead_in.unmarked = begun;
    std::this_thread::sleep_for(10ms);
  }
  return testing::AssertionFailure() << "no mark within 5 s\n" << tmux.Dump();
}

testing::AssertionResult MarkCameWithThirdSecondChange(const LeadIn& lead_in) {
  // The clock text was read in the second of the key, or, should the letters
  // have been slow, in the next.
  const Wall::time_point first = floor<seconds>(lead_in.key_sent);
  std::vector<Wall::time_point> changes = {first + 3s};
  if (floor<seconds>(lead_in.letters_seen) != first) changes.push_back(first + 4s);
  for (const Wall::time_point change : changes) {
    // With the change at 3000 ms, unmarked 2990 and marked 3020 pass; marked 2995 is too early,
    // unmarked 3100 too late.
    if (lead_in.marked >= change && lead_in.unmarked < change + kShowLag) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure()
         << "in ms after the whole second of the key: key " << MillisAfter(lead_in.key_sent, first)
         << ", letters seen " << MillisAfter(lead_in.letters_seen, first)
         << ", last capture without a mark begun " << MillisAfter(lead_in.unmarked, first)
         << ", first with it ended " << MillisAfter(lead_in.marked, first)
         << "; the mark is due at 3000";
}

}  // namespace e2e
