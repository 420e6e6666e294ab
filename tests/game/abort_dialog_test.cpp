// The abort dialog: its box, the screen it puts back, and abandoning a game
// from every place that opens it.
#include "game/abort_dialog.hpp"

#include <gtest/gtest.h>

#include "game/answer_clock.hpp"
#include "game/letter_grid.hpp"
#include "game/tone_figures.hpp"
#include "screens/title_screen.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"

namespace game {
namespace {

// After N: every cell as before but (25, 79), the cursor where it was and
// the colours without blinking.
void ExpectRestored(const Snapshot& before, const Snapshot& after) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      // Cell (25, 79) is expected as a blank in 0x07 whatever `before` held there, so this one
      // cell is checked against a fixed value and not against the snapshot.
      const Cell expected =
          row == 25 && col == 79 ? Cell{' ', 0x07} : before.cells[CellIndex(row, col)];
      // ASSERT leaves this function at the first wrong cell, so a badly restored screen gives one
      // failure instead of one per cell. The cursor and colour checks below are then skipped, but
      // the calling test goes on.
      ASSERT_EQ(after.cells[CellIndex(row, col)], expected) << row << "," << col;
    }
  }
  EXPECT_EQ(after.row, before.row);
  EXPECT_EQ(after.col, before.col);
  // The mask clears bit 7, the blink bit: a saved 0xF0 is expected back as 0x70, while an
  // attribute below 0x80 must come back unchanged.
  EXPECT_EQ(after.attribute, before.attribute & 0x7f);
}

class AbortDialog : public GameTest {};

// The colours and cursor position in force when the dialog opens, one set for each NoAnswer case.
struct Saved {
  int fore, back, row, col;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing case.
void PrintTo(const Saved& s, std::ostream* os) {
  *os << "SetColor(" << s.fore << ", " << s.back << ") at " << s.row << "," << s.col;
}

class NoAnswer : public GameTest, public testing::WithParamInterface<Saved> {};

TEST_P(NoAnswer, PutsTheScreenBack) {
  const Saved& c = GetParam();
  // A screen of many characters and colours, the box's area included.
  ScreenCells cells;
  for (int i = 0; i < kCellCount; ++i) {
    // Characters run from 32 to 231 and attributes step by 7 modulo 256: cell 40 gets character 72
    // and attribute 280 - 256 = 24. The pair repeats only after 6400 cells, so a box area put back
    // in the wrong place or with the wrong colours shows up.
    cells[i] =
        Cell{static_cast<std::uint8_t>(32 + i % 200), static_cast<std::uint8_t>(i * 7 % 256)};
  }
  WriteScreenCells(cells);
  SetColor(c.fore, c.back);
  MoveCursor(c.row, c.col, false);
  const Snapshot before = Snapshot::Take();
  // The script has to be queued before ConfirmAbort, which takes its keys from it. If the early
  // "j" were kept, it would answer yes. Of the keys typed at the box only "n" is an answer: Esc is
  // a wrong key there like "x" and F1, which makes the three beeps.
  vc.terminal
      .TypeNow("j")  // typed before the box: thrown away
      .TypeWhenShown("Spel afbreken", "x")
      .TypeNow(key::kEsc)
      .TypeNow(key::F(1))
      .TypeNow("n");
  ConfirmAbort();
  ExpectRestored(before, Snapshot::Take());
  EXPECT_EQ(Beeps(vc.sink), 3) << "one beep for each wrong key";
}

INSTANTIATE_TEST_SUITE_P(AbortDialog, NoAnswer,
                         testing::Values(Saved{14, 1, 5, 7}, Saved{16, 7, 25, 80},  // blinking
                                         Saved{15, 12, 12, 30}, Saved{0, 0, 1, 1}));

// The box over the middle of the game screen, and the game screen back after
// N.
TEST_F(AbortDialog, OverTheGameScreen) {
  DrawFourPlayerGameScreen();
  ScreenCells dialog{};
  // The picture is taken while the box is up, before the "n" is typed, because ConfirmAbort has
  // already removed the box when it returns. Should the box never appear, `dialog` stays zeroed
  // and the comparison fails.
  vc.terminal.When([](const ScreenCells& shown) { return ScreenShows(shown, "Spel afbreken"); },
                   [&] { dialog = vc.terminal.Shown(); }, "n");
  ConfirmAbort();
  EXPECT_TRUE(
      support::Shows(dialog,
                     Patched(kFourPlayerGameScreen, {{11, 27, "╔════════════════════════╗", "k"},
                                                     {12, 27, "║                        ║", "k"},
                                                     {13, 27, "║  Spel afbreken? (J/N)  ║", "k"},
                                                     {14, 27, "║                        ║", "k"},
                                                     {15, 27, "╚════════════════════════╝", "k"}}),
                     kGameLegend));
  ScreenCells after;
  ReadScreenCells(after);
  EXPECT_TRUE(support::Shows(after, kFourPlayerGameScreen, kGameLegend));
}

// One place of the game where Esc opens the dialog. `arrive` scripts the way
// there and types Esc, calling `take` with the state the dialog will save.
struct Place {
  const char* name;
  std::function<void(VirtualTerminal&, const RecordingSink&, std::function<void()> take)> arrive;
  bool resumes_without_drawing = true;  // the state after N can be read before anything draws
  // After N: the keys that take the game on to its results.
  std::function<void(VirtualTerminal&)> finish = [](VirtualTerminal&) {};
};

// Takes the game past the ready prompt. As a `finish` it serves the places where Esc came before
// the prompt had its key, so that the prompt still wants one after N.
void PressAtReadyPrompt(VirtualTerminal& t) {
  t.When(
      RowShowing(22, "Druk op een toets"), [] {}, "x");
}

void PrintTo(const Place& place, std::ostream* os) {
  *os << place.name;
}

// Looks for both the field's 0x70 colour at its first cell and a visible cursor, since the colour
// alone does not show that the editor is waiting for a key.
bool FieldWaiting(const VirtualTerminal& t) {
  return t.Shown()[CellIndex(18, 18)].attr == 0x70 && t.ShownCursorVisible();
}

const Place kPlaces[] = {
    {"ReadyPromptFirstLook",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       // The condition holds for any screen, so Esc is typed at the first look, without waiting
       // for the prompt's text.
       t.When([](const ScreenCells&) { return true; }, take, key::kEsc);
     },
     false, PressAtReadyPrompt},
    {"ReadyPrompt",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       t.When(RowShowing(22, "Druk op een toets"), take, key::kEsc);
     },
     true, PressAtReadyPrompt},
    {"LeadIn",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       // Esc is placed by the clock here, not by what the screen shows. The time counts on the "x"
       // being taken as soon as the prompt appears.
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .At(12h + 1500ms, take, key::kEsc);
     }},
    {"BlinkingMark",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .At(12h + 3500ms, take, key::kEsc);
     }},
    {"Editor",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .TypeWhenShown("spatiebalk", " ")
           .TypeWhenShown("Toets uw antwoord in", "ab")
           .When(
               [&t](const ScreenCells& cells) {
                 // Waits until both letters stand in the field, in capitals, so that the saved
                 // state includes a half-typed answer and the cursor after it.
                 return FieldWaiting(t) && CellsText(cells, 18, 18, 2) == "AB";
               },
               take, key::kEsc);
     }},
    {"AfterARefusedAnswer",
     [](VirtualTerminal& t, const RecordingSink& sink, auto take) {
       // The three-letter answer is refused with a beep, and that first beep is the cue for Esc.
       // After N the editor still wants an answer, so `finish` types one of twelve letters, the
       // length that Verdict gets accepted.
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .TypeWhenShown("spatiebalk", " ")
           .TypeWhenShown("Toets uw antwoord in", "abc\r")
           .When([&sink](const ScreenCells&) { return Beeps(sink) == 1; }, take, key::kEsc);
     },
     false, [](VirtualTerminal& t) { t.TypeAfter(1s, "xxxxxxxxxxxx\r"); }},
    {"Verdict",
     [](VirtualTerminal& t, const RecordingSink& sink, auto take) {
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .TypeWhenShown("spatiebalk", " ")
           .TypeWhenShown("Toets uw antwoord in", "xxxxxxxxxxxx\r")
           .When([&sink](const ScreenCells&) { return TonesOf(sink, 900) > 0; }, take, key::kEsc);
     }},
    {"TimeUpMessage",
     [](VirtualTerminal& t, const RecordingSink&, auto take) {
       // No answer is typed after the space, so the turn runs until its time is up.
       t.When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
           .TypeWhenShown("spatiebalk", " ")
           .When(RowShowing(22, "Uw tijd is om"), take, key::kEsc);
     },
     false},
};

// The bool is the reply to the dialog: true types "j" and abandons the game, false types "n" and
// plays on.
class AbortFrom : public GameTest, public testing::WithParamInterface<std::tuple<Place, bool>> {
 protected:
  AbortFrom() {
    // With one player and one round, a single turn leads to the results, so each script has only
    // one turn to play.
    Game.PlayerCount = 1;
    Game.RoundCount = 1;
  }
};

TEST_P(AbortFrom, EachPlace) {
  const auto& [place, abandon] = GetParam();
  auto& t = vc.terminal;
  Snapshot before, after;
  bool opened = false;
  place.arrive(t, vc.sink, [&] { before = Snapshot::Take(); });
  t.When([](const ScreenCells& cells) { return ScreenShows(cells, "Spel afbreken"); },
         [&] { opened = true; }, abandon ? "j" : "n");
  if (abandon) {
    EXPECT_THROW(PlayGame(), GameAbandoned);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(AnswerClockArmed());
    // The screen the game left must be read before DrawTitleScreen overwrites it with the picture
    // to compare against.
    ScreenCells left;
    ReadScreenCells(left);
    screens::DrawTitleScreen();
    ScreenCells title;
    ReadScreenCells(title);
    EXPECT_EQ(left, title) << "the title screen, and no results";
    return;
  }
  if (place.resumes_without_drawing) {
    // Queued after the step that types "n", this takes the state once the box is gone and types
    // nothing itself.
    t.When([](const ScreenCells& cells) { return !ScreenShows(cells, "Spel afbreken"); },
           [&] { after = Snapshot::Take(); });
  }
  place.finish(t);
  // The game goes on to the results, and ends there with the script.
  t.TypeWhenShown("UITSLAG", "x");
  PlayGame();
  ASSERT_TRUE(opened);
  // A step left over would mean the game ended without passing through everything the script
  // waited for.
  EXPECT_TRUE(t.ScriptDone());
  if (place.resumes_without_drawing) ExpectRestored(before, after);
}

INSTANTIATE_TEST_SUITE_P(Game, AbortFrom,
                         testing::Combine(testing::ValuesIn(kPlaces), testing::Bool()),
                         [](const auto& test) {
                           // Gives test names such as Editor_J and Editor_N.
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) ? "_J" : "_N");
                         });

TEST_F(AbortDialog, ManyAbandonedGamesLeaveNothingArmed) {
  Game.PlayerCount = 1;
  // Each game is abandoned three seconds after typing starts in the answer field, while the turn's
  // time is still running.
  for (int game = 0; game < 5; ++game) {
    vc.terminal
        .When(
            RowShowing(22, "Druk op een toets"), [] {}, "x")
        .TypeWhenShown("spatiebalk", " ")
        .TypeWhenShown("Toets uw antwoord in", "ab")
        .TypeAfter(3s, key::kEsc)
        .TypeWhenShown("Spel afbreken", "J");
    EXPECT_THROW(PlayGame(), GameAbandoned);
    EXPECT_FALSE(AnswerClockArmed());
  }
  // A key wait a minute long after the last game, as the menu waits.
  const std::size_t waits = vc.terminal.WaitDeadlines().size();
  // A clock left armed by one of the games would have a minute in which to sound the time-up
  // figure or wake the wait.
  vc.terminal.TypeAfter(60s, "9");
  while (ReadKey().empty()) {
  }
  EXPECT_TRUE(FigureStarts(vc.sink, kTimeUpFigure, 16).empty()) << "no time-up was heard";
  const auto& deadlines = vc.terminal.WaitDeadlines();
  // Makes sure that ReadKey did wait, so that the last deadline belongs to this wait and not to
  // one of the games.
  ASSERT_GT(deadlines.size(), waits);
  EXPECT_EQ(deadlines.back(), std::nullopt) << "the wait sleeps until the key";
}

}  // namespace
}  // namespace game
