// Start-up, the main loop and menu, and the error handler.
#pragma once

#include <functional>
#include <optional>
#include <string>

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
  // Called as each game begins, before the question of the number of
  // players: the page puts the words and code chosen since into the
  // settings, so that a game never changes once begun. New words go in
  // `file_words` with a `word_list` of their own; they are loaded when it
  // changes `word_list`.
  std::function<void(RunSettings&)> before_game{};
};

// Runs the whole program on the installed console devices; returns the exit
// status.
int RunLettervloed(RunSettings settings = {});

void InitScreen();
void InitGlobals();
void MainMenu();
void HandleError(int number, int place);

}  // namespace shell
