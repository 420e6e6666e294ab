// The game screen as a player sees it in the pane: the sixteen letters of
// the grid and their marks, and the steps that bring a game there.
#pragma once

#include <gtest/gtest.h>

#include <array>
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

// From the main menu to the ready prompt of a game for one player.
testing::AssertionResult OpenGame(TmuxSession& tmux);
// A key at the ready prompt, and the sixteen letters appear.
testing::AssertionResult ShowLetters(TmuxSession& tmux);

}  // namespace e2e
