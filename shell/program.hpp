// Start-up, the main loop and menu, and the error handler.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/game.hpp"
#include "game/game_code.hpp"
#include "game/share_line.hpp"

namespace shell {

struct ShellState {
  // Set once "9" was chosen.
  bool QuitFlag = false;
  int MenuChoice = 0;  // 1, 2 or 9
  int ErrorCode = 0;   // number of the last run-time error
  int ErrorPlace = 0;  // source line of the call that failed
};
inline ShellState Shell;

// The page's answer when a game begins: its code, if any, and other words
// than those in play, if it has them.
struct GameChoices {
  std::optional<game::CodedGame> coded{};
  struct Words {
    game::WordListId id;
    std::string letters;  // twelve capitals a word; none for the built-in words
  };
  std::optional<Words> words{};
};

// What a run plays, beyond the built-in words and the clock's turns, and
// who hears of its games.
struct RunSettings {
  std::string file_words{};      // a word file's words to play instead of the built-in ones
  game::WordListId word_list{};  // how the share line names the words
  std::optional<game::CodedGame> coded{};  // every game of the run played with its code
  // Given the share line of each game played with a code to its results.
  std::function<void(const std::string&)> share{};
  // Told true when a game begins (the question of the number of players)
  // and false when it is over, played to its results or abandoned. The page
  // sets it, to ask before it is left during a game.
  std::function<void(bool running)> game_running{};
  // Asked as each game begins, before the question of the number of
  // players, with the words in play: the page answers with the choices made
  // since, so that a game never changes once begun.
  std::function<GameChoices(const game::WordListId& in_play)> next_game{};
  // Told at each turn's start of every game, and before its results, so
  // that a game of a code can be taken up elsewhere.
  game::TurnStartHook turn_starts{};
  // Set with `coded`: the run begins in that game at this point (reachable),
  // with neither title screen nor menu nor question, and after its results
  // goes on at the menu.
  std::optional<game::TurnStart> resume{};
};

// Runs the whole program on the installed console devices; returns the exit
// status.
int RunLettervloed(RunSettings settings = {});

void InitScreen();
void InitGlobals();
void MainMenu();
void HandleError(int number, int place);

}  // namespace shell
