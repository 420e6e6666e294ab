/*
 * Runs the abort dialog over whatever screen is showing. ConfirmAbort saves the screen, cursor and
 * colours, draws the box and waits for J or N. N puts everything back and returns; J leaves by an
 * exception, so the restore is skipped. ScreenBuffer is the one shared copy, so each save must be
 * restored before the next.
 */
#include "game/abort_dialog.hpp"

#include "console/console.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"
#include "screens/title_screen.hpp"

namespace game {
namespace {

using namespace console;
using namespace console::literals;

constexpr int kBoxTop = 11;
constexpr int kBoxCol = 27;

bool IsAnswer(const Text& key) {
  const Text upper = UpperCase(key);
  return upper == "J" || upper == "N";
}

}  // namespace

void AbandonGame() {
  throw GameAbandoned{};
}

void SaveScreen(int& row, int& col, int& background, int& foreground) {
  row = CursorRow();
  col = CursorCol();
  // The current colours are found by writing a blank in them.
  MoveCursor(25, 79);
  PrintText(" ");
  const int attribute = ScreenAttr(25, 79);
  // Attribute 30 gives foreground 14 and background (30 - 14) / 16 = 1.
  foreground = attribute % 16;
  background = (attribute - foreground) / 16;
  SetColor(7, 0);
  MoveCursor(25, 79);
  PrintText(" ");
  ReadScreenCells(ScreenBuffer);
}

void RestoreScreen(int row, int col, int background, int foreground) {
  WriteScreenCells(ScreenBuffer);
  MoveCursor(row, col);
  SetColor(foreground, background);
}

void ConfirmAbort() {
  static const Text kBox[] = {
      "╔════════════════════════╗"_cp, "║                        ║"_cp,
      "║  Spel afbreken? (J/N)  ║"_cp, "║                        ║"_cp,
      "╚════════════════════════╝"_cp,
  };
  int row, col, background, foreground;
  SaveScreen(row, col, background, foreground);
  screens::UsePalette(5);
  for (int i = 0; i < 5; ++i) {
    screens::PrintAt(kBoxTop + i, kBoxCol, kBox[i]);
    NewLine();
  }
  // Every wrong key beeps, the first one too.
  const Text key = screens::ChooseKey(IsAnswer);
  if (UpperCase(key) == "J") {
    // Drawn before the throw, as AbandonGame does not return.
    screens::DrawTitleScreen();
    AbandonGame();
  }
  RestoreScreen(row, col, background, foreground);
}

void LookForEsc(void (*before_dialog)()) {
  if (console::ReadKey() != key::kEsc) return;
  // Runs before the screen is saved, so what it changes there is still there after an N.
  if (before_dialog) before_dialog();
  ConfirmAbort();
}

}  // namespace game
