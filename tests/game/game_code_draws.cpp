// The draws of the ten turns of a one-player game for each code given, or
// for the day's game of each date (YYYY-MM-DD), from the built-in words or
// those of a word file, one JSON line a turn (TurnDrawsJson), so that a test
// of another build can compare its draws with these:
//
//   game_code_draws [--words FILE] CODE|DATE...
#include <cstdio>
#include <string>

#include "game/game.hpp"
#include "game/turn_draws.hpp"
#include "shell/word_file_io.hpp"
#include "shell/word_file_summary.hpp"

int main(int argc, char** argv) {
  int first = 1;
  std::string words;
  if (argc > 2 && std::string(argv[1]) == "--words") {
    game::WordFileContents contents = shell::ReadWordFile(argv[2]);
    if (contents.WordCount() == 0) {
      std::fprintf(stderr, "game_code_draws: %s", shell::WordFileReport(argv[2], contents).c_str());
      return 1;
    }
    words = std::move(contents.letters);
    first = 3;
  }
  game::LoadWordList(std::move(words));
  for (int i = first; i < argc; ++i) {
    std::optional<game::GameCode> code = game::ParseGameCode(argv[i]);
    game::CalendarDate date;
    char end = 0;
    if (std::sscanf(argv[i], "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &end) == 3) {
      code = game::DailyCode(date);
    }
    if (!code) {
      std::fprintf(stderr, "game_code_draws: not a game code or a date: argument %d\n", i);
      return 2;
    }
    for (int turn = 1; turn <= game::Game.RoundCount; ++turn) {
      std::printf("%s\n", game::TurnDrawsJson(*code, turn, game::DrawTurn(*code, turn)).c_str());
    }
  }
  return 0;
}
