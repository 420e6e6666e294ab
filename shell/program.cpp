#include "shell/program.hpp"

#include <utility>

#include "console/console.hpp"
#include "game/game.hpp"
#include "instructions/instructions.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"
#include "screens/title_screen.hpp"

namespace shell {
namespace {

using namespace console;

constexpr screens::PlacedLine kMenu[] = {
    {15, 30, "1. Lettervloed spelen", true},
    {16, 30, "2. Instrukties", true},
    {17, 30, "9. Einde programma", true},
    {20, 30, "Kies een mogelijkheid", false},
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
  screens::PrintAt(1, 1, "H");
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
  Shell.QuitFlag = false;
}

void HandleError(int number, int place) {
  Shell.ErrorCode = number;
  Shell.ErrorPlace = place;
  if (number == screens::kDamagedTablesError) throw ProgramExit{1, 0};
  screens::PrintAt(25, 1, "Fout");
  PrintNumber(Shell.ErrorCode);
  PrintText("op adres");
  PrintNumber(Shell.ErrorPlace);
}

void MainMenu() {
  screens::UsePalette(1);
  screens::BlankInnerArea(10, 22);
  screens::PrintLines(kMenu);
  Shell.MenuChoice = ValueOf(screens::ChooseKey(IsMenuKey));
}

int RunLettervloed(std::string file_words) {
  InitScreen();
  InitGlobals();
  game::LoadWordList(std::move(file_words));
  screens::DrawTitleScreen();
  while (!Shell.QuitFlag) {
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
        Shell.QuitFlag = true;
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
