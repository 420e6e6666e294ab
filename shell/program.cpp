#include "shell/program.hpp"

#include <span>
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

void ShareGame(const RunSettings& settings) {
  if (!settings.coded || !settings.share) return;
  const auto players = std::span(game::Game.PointsByTurn).subspan(1, game::Game.PlayerCount);
  settings.share(game::ShareLine(*settings.coded, settings.word_list, players));
}

// The settings' code, for the games from now on.
void TakeCode(const RunSettings& settings) {
  game::Game.Code.reset();
  if (settings.coded) game::Game.Code = settings.coded->code;
}

// `game_running` hears when a game begins and when it is over, however it
// ends.
struct Running {
  explicit Running(const RunSettings& settings) : tell(settings.game_running) { Tell(true); }
  ~Running() { Tell(false); }
  void Tell(bool running) const {
    if (tell) tell(running);
  }
  const std::function<void(bool)>& tell;
};

// One game, from the question of the number of players to its results.
// False when the players went back to the menu.
bool PlayOneGame(RunSettings& settings) {
  if (settings.next_game) {
    GameChoices choices = settings.next_game(settings.word_list);
    if (choices.words) {
      settings.word_list = std::move(choices.words->id);
      game::LoadWordList(std::move(choices.words->letters));
    }
    settings.coded = std::move(choices.coded);
    TakeCode(settings);
  }
  const Running running(settings);
  if (!game::AskPlayerCount()) return false;
  game::PlayGame(settings.turn_starts);
  ShareGame(settings);
  return true;
}

// The game the run begins in, from its point to its results. False when it
// was abandoned (the abort dialog drew the title screen).
bool ResumeOneGame(const RunSettings& settings) {
  try {
    const Running running(settings);
    game::ResumeGame(*settings.resume, settings.turn_starts);
    ShareGame(settings);
    return true;
  } catch (const game::GameAbandoned&) {
    return false;
  }
}

}  // namespace

void InitScreen() {
  OpenConsole();
  SetColor(0, 0);
  ClearScreen();
  console::DiscardWaitingKeys();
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

int RunLettervloed(RunSettings settings) {
  InitScreen();
  InitGlobals();
  game::LoadWordList(std::move(settings.file_words));
  TakeCode(settings);
  if (!settings.resume || ResumeOneGame(settings)) screens::DrawTitleScreen();
  while (!Shell.QuitFlag) {
    try {
      MainMenu();
      if (Shell.MenuChoice == 1) {
        if (PlayOneGame(settings)) screens::DrawTitleScreen();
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
