// Start-up, the main loop and menu, and the error handler.
#pragma once

#include <string>

namespace shell {

struct ShellState {
  // Set once "9" was chosen.
  bool QuitFlag = false;
  int MenuChoice = 0;  // 1, 2 or 9
  int ErrorCode = 0;   // number of the last run-time error
  int ErrorPlace = 0;  // source line of the call that failed
};
inline ShellState Shell;

// Runs the whole program on the installed console devices; returns the exit
// status. `file_words`: a word file's words to play instead of the built-in ones.
int RunLettervloed(std::string file_words = {});

void InitScreen();
void InitGlobals();
void MainMenu();
void HandleError(int number, int place);

}  // namespace shell
