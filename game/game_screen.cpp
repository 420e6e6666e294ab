/*
 * Draws the game screen from the current round, the player count and the scores in Game.
 * DrawGameScreen paints it all; ShowMessage and DrawScoreLines rewrite their own lines later
 * without touching the frames. The frame functions choose their own palette, while ShowMessage
 * keeps the caller's.
 */
#include "game/game_screen.hpp"

#include "console/console.hpp"
#include "game/game_state.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;
using namespace console::literals;

void DrawTitleBar() {
  screens::UsePalette(3);
  screens::PrintAt(1, 9, "╔════════════════╤═══════════════════╤════════════════════════╗"_cp);
  screens::PrintAt(2, 9, "║                │                   │                        ║"_cp);
  screens::PrintAt(3, 9, "╚════════════════╧═══════════════════╧════════════════════════╝"_cp);
  screens::PrintAt(2, 12, "LETTERVLOED");
  screens::PrintAt(2, 31, "Woord : ");
  PrintFormatted("###", Game.CurrentRound);
  screens::PrintAt(2, 53, "ZPR Software");
}

void DrawGridFrame() {
  screens::UsePalette(1);
  screens::PrintAt(7, 15, "╔═════╤═════╤═════╤═════╗"_cp);
  // Even rows hold letters, odd rows the rules between them. ScreenRowOf and ScreenColOf give the
  // middles of these cells (rows 8 to 14, columns 18 to 36), so frame and formulas must move
  // together.
  for (int row = 8; row <= 14; ++row) {
    screens::PrintAt(
        row, 15, row % 2 == 0 ? "║     │     │     │     ║"_cp : "╟─────┼─────┼─────┼─────╢"_cp);
  }
  screens::PrintAt(15, 15, "╚═════╧═════╧═════╧═════╝"_cp);
}

void DrawScorePanel() {
  screens::UsePalette(4);
  screens::PrintAt(7, 49, "╔══════════════════╗"_cp);
  for (int p = 1; p <= Game.PlayerCount; ++p)
    screens::PrintAt(7 + p, 49, "║                  ║"_cp);
  // The panel grows with the players: with 4, lines on rows 8 to 11 and the border on 12.
  screens::PrintAt(8 + Game.PlayerCount, 49, "╚══════════════════╝"_cp);
  DrawScoreLines();
}

void DrawMessageBox() {
  screens::UsePalette(4);
  screens::PrintAt(21, 9, "╔═════════════════════════════════════════════════════════════╗"_cp);
  screens::PrintAt(22, 9, "║                                                             ║"_cp);
  screens::PrintAt(23, 9, "╚═════════════════════════════════════════════════════════════╝"_cp);
}

}  // namespace

void DrawGameScreen() {
  DrawTitleBar();
  DrawGridFrame();
  DrawScorePanel();
  DrawMessageBox();
}

void ShowMessage(const Text& text) {
  // Nothing is cleared first, so a shorter text leaves the end of the old one standing; callers
  // pad with blanks, such as 20 letters and 24 blanks.
  screens::PrintAt(kMessageRow, kMessageCol, text);
}

void DrawScoreLines() {
  screens::UsePalette(4);
  for (int p = 1; p <= Game.PlayerCount; ++p) {
    screens::PrintAt(7 + p, 51, "Speler");
    PrintNumber(p);
    PrintText("....");
    PrintFormatted("###", Game.Score[p]);
  }
}

}  // namespace game
