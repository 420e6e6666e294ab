// Start-up, the main menu, the main loop and the error handler, on the
// virtual terminal.
#include "shell/program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"
#include "screens/title_screen.hpp"
#include "tests/support/screen_checks.hpp"

namespace shell {
namespace {

using namespace console;
using support::Beeps;

// Gives each test a virtual console of its own. The tests call the program's functions directly,
// and these work on the global Shell.
class Program : public testing::Test {
 protected:
  // Shell outlives the test, so its menu choice and error fields are put back here for the next
  // one.
  ~Program() override { Shell = ShellState{}; }
  VirtualConsole vc;
};

// Seven keys are refused, from "3" to the up arrow, each with one beep, and only the "2" ends the
// menu.
TEST_F(Program, MenuRefusesEveryOtherKey) {
  screens::FillPalette(false);
  screens::DrawTitleScreen();
  // Waits for the prompt, as keys typed before it are thrown away.
  vc.terminal.TypeWhenShown("Kies een mogelijkheid", "3")
      .TypeNow("0")
      .TypeNow("a")
      .TypeNow(key::kEnter)
      .TypeNow(key::kEsc)
      .TypeNow(key::F(1))
      .TypeNow(key::kUp)
      .TypeNow("2");
  MainMenu();
  EXPECT_EQ(Shell.MenuChoice, 2);
  EXPECT_EQ(Beeps(vc.sink), 7);
  const ScreenCells& shown = vc.terminal.Shown();
  // substr counts bytes, not columns: four characters of 3 bytes and 25 of one byte make 37 bytes
  // but 29 columns, so the text starts at column 30, where the attribute is read below.
  EXPECT_EQ(RowUtf8(shown, 15).substr(3 * 4 + 25, 21), "1. Lettervloed spelen");
  EXPECT_EQ(RowUtf8(shown, 16).substr(3 * 4 + 25, 14), "2. Instrukties");
  EXPECT_EQ(RowUtf8(shown, 17).substr(3 * 4 + 25, 18), "9. Einde programma");
  EXPECT_EQ(RowUtf8(shown, 20).substr(3 * 4 + 25, 21), "Kies een mogelijkheid");
  // Background 1 in the high four bits, foreground 15 in the low four.
  EXPECT_EQ(shown[CellIndex(15, 30)].attr, 0x1f);
  EXPECT_TRUE(ScreenShows(shown, "▓▓▓▓▓")) << "the banner stands";
}

TEST_F(Program, MenuBlanksItsAreaAndDiscardsEarlyKeys) {
  screens::FillPalette(false);
  screens::DrawTitleScreen();
  MoveCursor(12, 10);
  PrintText("left over");
  // The "9" is a valid choice, so if it were kept the menu would end with 9 before the "1" came.
  vc.terminal.TypeNow("9").TypeAfter(2s, "1");
  MainMenu();
  EXPECT_EQ(Shell.MenuChoice, 1) << "the 9 typed before the menu was thrown away";
  EXPECT_FALSE(ScreenShows(vc.terminal.Shown(), "left over"));
}

// Row 26 is off the 25-row screen, which raises error 5. The handler writes its message and
// returns, so the test goes on after the bad call.
TEST_F(Program, ErrorLineOnRow25) {
  InitGlobals();
  MoveCursor(5, 5);
  SetColor(7, 0);
  // The error's place is the source line of the call, so the MoveCursor must stay directly below
  // this line.
  const int line = __LINE__ + 1;
  MoveCursor(26, 1);
  const std::string expected = "Fout 5 op adres " + std::to_string(line) + " ";
  ScreenCells cells;
  ReadScreenCells(cells);
  EXPECT_EQ(RowUtf8(cells, 25).substr(0, expected.size()), expected);
  // The message clears the rest of its row.
  EXPECT_EQ(RowUtf8(cells, 25).substr(expected.size()), std::string(80 - expected.size(), ' '));
  EXPECT_EQ(Shell.ErrorCode, 5);
  EXPECT_EQ(Shell.ErrorPlace, line);
  EXPECT_EQ(CursorRow(), 25);
  // The cursor rests just after the message's last space: "Fout 5 op adres 47 " is 19 characters,
  // which gives column 20.
  EXPECT_EQ(CursorCol(), static_cast<int>(expected.size()) + 1);
}

TEST_F(Program, DamagedTablesEndTheProgram) {
  InitGlobals();
  // Leaves by an exception, where error 5 above prints and returns.
  EXPECT_THROW(RaiseError(242), ProgramExit);
  EXPECT_EQ(ScreenChar(25, 1), ' ') << "no message";
}

TEST_F(Program, InstructionsAndQuit) {
  // A tone still queued when "9" is pressed must play out before the end.
  const auto queue_tone = [] { Tone(300, 20); };
  vc.terminal.TypeWhenShown("Kies een mogelijkheid", "2")
      .TypeWhenShown("DEELNEMERS", key::kEsc)
      .When([](const ScreenCells& cells) { return ScreenShows(cells, "Kies een mogelijkheid"); },
            queue_tone, "9");
  EXPECT_EQ(RunLettervloed(), 0);
  // Shows that every scripted step was reached; a run that ended early could otherwise pass.
  EXPECT_TRUE(vc.terminal.ScriptDone());
  const ScreenCells& shown = vc.terminal.Shown();
  // ASSERT stops at the first wrong cell, where EXPECT could report all 2000.
  for (const Cell& cell : shown) ASSERT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(vc.terminal.ShownCursorRow(), 1);
  EXPECT_EQ(vc.terminal.ShownCursorCol(), 1);
  EXPECT_FALSE(vc.terminal.IsOpen());
  EXPECT_TRUE(vc.sink.closed);
  // The tone's length of 20 comes to 640 units, so the clock at the end must be at or past its
  // last unit.
  EXPECT_GE(ToneUnitsAt(vc.clock.Now()), vc.sink.tones.back().start_units + 640);
}

// The page is told a game runs from the question of the number of players
// to the game's end, abandoned or played to its results, and not while the
// menu or the instructions show.
TEST_F(Program, TellsWhileAGameRuns) {
  std::vector<bool> told;
  const auto tell = [&](bool running) { told.push_back(running); };
  std::vector<std::pair<std::string, bool>> seen;
  const auto see = [&](const std::string& text) {
    // Copies text, as the parameter is gone when the script runs this; told and seen live as long
    // as the test. Before the first call to tell, no game counts as running.
    return [&, text] { seen.emplace_back(text, !told.empty() && told.back()); };
  };
  const auto shows = [](const std::string& text) {
    return [text](const ScreenCells& cells) { return ScreenShows(cells, text); };
  };
  // Three games: one left at the number of players, one abandoned through the dialog, one played
  // out.
  vc.terminal.TypeWhenShown("Kies een mogelijkheid", "1")
      .When(shows("Kies het aantal spelers"), see("player count"), key::kEsc)
      .When(shows("Kies een mogelijkheid"), see("menu"), "2")
      .When(shows("DEELNEMERS"), see("instructions"), key::kEsc)
      .TypeWhenShown("Kies een mogelijkheid", "1")
      .TypeWhenShown("Kies het aantal spelers", "1")
      .When(shows("Druk op een toets"), see("ready"), key::kEsc)
      .When(shows("Spel afbreken?"), see("abort dialog"), "J")
      .When(shows("Kies een mogelijkheid"), see("menu again"), "1")
      .TypeWhenShown("Kies het aantal spelers", "1");
  // Ten rounds in which the player never knows the word, then the results.
  for (int round = 1; round <= 10; ++round) {
    // The second step types nothing: it waits for the screen to move on, so that the next pass
    // does not answer the same prompt again.
    vc.terminal.TypeWhenShown("...... Druk op een toets", "x")
        .When(shows("Druk op de spatiebalk"), [] {});
  }
  vc.terminal.When(shows("UITSLAG"), see("results"), "x")
      .When(shows("Kies een mogelijkheid"), see("menu at the end"), "9");
  RunLettervloed({.game_running = tell});
  EXPECT_TRUE(vc.terminal.ScriptDone());
  // Also shows that nothing is told twice in a row.
  EXPECT_EQ(told, (std::vector<bool>{true, false, true, false, true, false}));
  const std::vector<std::pair<std::string, bool>> expected = {
      {"player count", true}, {"menu", false},           {"instructions", false},
      {"ready", true},        {"abort dialog", true},    {"menu again", false},
      {"results", true},      {"menu at the end", false}};
  EXPECT_EQ(seen, expected);
}

// Outside the fixture, as it needs a console made with other arguments.
TEST(ProgramStart, MonochromeDisplay) {
  VirtualConsole vc(12h, true);
  int menu_attr = 0;
  // Reads the attribute while the menu stands, since the program clears the screen as it ends.
  vc.terminal.When([](const ScreenCells& cells) { return ScreenShows(cells, "Kies een"); },
                   [&] { menu_attr = ScreenAttr(20, 30); }, "9");
  RunLettervloed();
  EXPECT_EQ(menu_attr, 0x0f) << "bright on black";
  EXPECT_TRUE(screens::MonoDisplay);
  EXPECT_EQ(screens::ForeColor[1], 15);
  EXPECT_EQ(screens::BackColor[1], 0);
  EXPECT_EQ(screens::BackColor[2], 7);
  // No fixture resets these globals here. The checks above are EXPECTs, so a failure does not skip
  // this.
  screens::MonoDisplay = false;
  Shell = ShellState{};
}

}  // namespace
}  // namespace shell
