// The game screen as a player sees it in the pane: the sixteen letters of
// the grid and their marks, and the steps that bring a game there and out.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "tests/e2e/tmux_session.hpp"

namespace e2e {

inline const std::string kMenuPrompt = "Kies een mogelijkheid";
inline const std::string kReadyPrompt = "Druk op een toets";
inline const std::string kSpaceBarPrompt = "Druk op de spatiebalk als U het woord weet";

// One cell of the grid: its letter (a blank while a blinking mark is hidden)
// and its mark: black on light grey, or reverse video without colours.
struct GridCell {
  int row = 0;  // where the letter is on the screen
  int col = 0;
  std::string letter;
  bool marked = false;
  bool blink = false;
};

// The 4 x 4 grid, field rows then field columns.
struct Grid {
  std::array<GridCell, 16> cells;
  int Letters() const;  // cells that show a capital A..Z
  int Marks() const;
};

Grid ReadGrid(const PaneImage& image);
bool IsCapital(const std::string& glyph);

// Waits for `text`; the screen as it is when it does not come.
testing::AssertionResult Shows(TmuxSession& tmux, const std::string& text);

// From the main menu to the ready prompt of a game for one player.
testing::AssertionResult OpenGame(TmuxSession& tmux);
// From a game back to the main menu: Esc, and yes to abandoning it.
testing::AssertionResult AbandonGame(TmuxSession& tmux);
// 9 at the main menu: the program ends with status 0. How it ended goes to
// `ending`, when given, for the test to check more of it.
testing::AssertionResult QuitFromMenu(TmuxSession& tmux, Ending* ending = nullptr);
// A key at the ready prompt, and the sixteen letters appear.
testing::AssertionResult ShowLetters(TmuxSession& tmux);

// A turn's lead-in on the wall clock, whose second the game's clock text
// follows. The program reads the clock text between the key and the
// letters; its first mark comes with the third change of that second.
struct LeadIn {
  using Wall = std::chrono::system_clock;
  Wall::time_point key_sent;      // just before the key
  Wall::time_point letters_seen;  // the end of the capture that showed the letters
  Wall::time_point unmarked;      // the start of the last capture without a mark
  Wall::time_point marked;        // the end of the first capture with it
};
// ShowLetters, with the key typed early in a second, so that the letters
// come in the second of the key.
testing::AssertionResult ShowLettersTimed(TmuxSession& tmux, LeadIn& lead_in);
// Captures until a grid cell is marked, within 5 s.
testing::AssertionResult AwaitFirstMark(TmuxSession& tmux, LeadIn& lead_in);
// The mark came with the third change of the second: no capture ended
// after it before that change, and a capture that began less than 100 ms
// after the change still showed no mark.
testing::AssertionResult MarkCameWithThirdSecondChange(const LeadIn& lead_in);

}  // namespace e2e
