#include "shell/program.hpp"

#include "console/console.hpp"
#include "game/game.hpp"
#include "instructions/instructions.hpp"
#include "screens/palette.hpp"
#include "screens/title_screen.hpp"

namespace shell {
namespace {

using namespace console;

// A damaged store of texts and tables ends the program at once.
constexpr int kDamagedTables = 242;

struct MenuLine {
  int row;
  const char* text;
  bool line_end;
};
constexpr MenuLine kMenu[] = {
    {15, "1. Lettervloed spelen", true},
    {16, "2. Instrukties", true},
    {17, "9. Einde programma", true},
    {20, "Kies een mogelijkheid", false},
};

bool IsMenuKey(const Text& key) {
  return key == "1" || key == "2" || key == "9";
}

}  // namespace

void InitScreen() {
  OpenConsole();
  SetColor(0, 0);
  ClearScreen();
  screens::DiscardWaitingKeys();
  // An invisible letter in the corner, as the display test expects.
  MoveCursor(1, 1, false);
  PrintText("H");
  NewLine();
  screens::MonoDisplay = IsMonochrome();
  screens::FillPalette(screens::MonoDisplay);
  SetColor(7, 0);
  ClearScreen();
  Reseed(Seconds());
}

void InitGlobals() {
  SetErrorHandler(HandleError);
  game::Game.RoundCount = 10;
  Shell.QuitFlag = 0;
}

void HandleError(int number, int place) {
  Shell.ErrorCode = number;
  Shell.ErrorPlace = place;
  if (number == kDamagedTables) throw ProgramExit{1, 0};
  MoveCursor(25, 1, false);
  PrintText("Fout");
  PrintNumber(Shell.ErrorCode);
  PrintText("op adres");
  PrintNumber(Shell.ErrorPlace);
}

void MainMenu() {
  screens::UsePalette(1);
  for (int row = 10; row <= 22; ++row) {
    MoveCursor(row, 5, false);
    PrintText(Blanks(71));
  }
  for (const MenuLine& line : kMenu) {
    MoveCursor(line.row, 30, false);
    PrintText(line.text);
    if (line.line_end) NewLine();
  }
  screens::DiscardWaitingKeys();
  Text key;
  while (!IsMenuKey(key)) {
    key = ReadKey();
    if (!key.empty() && !IsMenuKey(key)) {
      screens::Beep();
      key.clear();
    }
  }
  Shell.MenuChoice = ValueOf(key);
}

int RunLettervloed() {
  InitScreen();
  InitGlobals();
  game::LoadWordList();
  screens::DrawTitleScreen();
  while (Shell.QuitFlag == 0) {
    try {
      MainMenu();
      if (Shell.MenuChoice == 1) {
        if (game::AskPlayerCount()) {
          game::PlayGame();
          screens::DrawTitleScreen();
        }
      } else if (Shell.MenuChoice == 2) {
        instructions::ShowInstructions();
        screens::DrawTitleScreen();
      } else {
        Shell.QuitFlag = 1;
      }
    } catch (const game::GameAbandoned&) {
      // The abort dialog drew the title screen; the loop goes on at its head.
    }
  }
  SetColor(7, 0);
  ClearScreen();
  CloseConsole();
  return 0;
}

}  // namespace shell
