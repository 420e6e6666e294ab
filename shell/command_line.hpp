// The command line: options around the game, which itself takes none.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/present.hpp"
#include "game/game_code.hpp"
#include "shell/program.hpp"

namespace shell {

// An option given again counts as given last; of --game and --daily the
// last counts too.
struct Options {
  bool mono = false;                         // the monochrome display on a colour terminal
  bool silent = false;                       // no sound, same timing
  bool ascii = false;                        // ASCII stand-ins for line and shade glyphs
  std::optional<console::BlinkStyle> blink;  // --blink=...; none: as the terminal type suits
  std::optional<std::string> words;          // --words FILE: the game's words from FILE
  bool check = false;                        // --check: report on the word file instead of playing
  std::optional<game::GameCode> game;        // --game CODE: every game of the run with CODE
  bool daily = false;                        // --daily: the day's game
  bool open = false;                         // --open: open a room and sit in its seat 1
  std::optional<std::string> join;           // --join CODE: a room's thin screen instead
  std::optional<std::string> server;         // --server URL: the rooms' NATS server
};

struct CommandLine {
  enum class Action { kPlay, kHelp, kVersion, kUsageError };
  Action action = Action::kPlay;
  Options options;
  std::string error;  // for kUsageError: what was wrong, one line
};

// `no_color` is the value of NO_COLOR, if set: not empty means monochrome,
// unless an option says otherwise. "--" ends the options; the game takes no
// other arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& no_color);

// The code a game plays with, if any: --game's, or the day's on the date
// `today` gives.
std::optional<game::CodedGame> CodedGameOf(const Options& options,
                                           const std::function<game::CalendarDate()>& today);

// RunSettings::next_game for the options: each game's code taken as it
// begins, so that the day's game is that of the day it begins on, as in the
// page (a game begun at 00:00:03 is the new day's).
std::function<GameChoices(const game::WordListId&)> CodeOfEachGame(
    Options options, std::function<game::CalendarDate()> today);

// An argument as a message shows it, so that no argument can drive the
// terminal: Esc as \e, the other control characters, DEL and bytes that are
// not UTF-8 as \xNN, a backslash as \\. One that would show as more than
// kShownArgumentWidth characters is cut to that many, "…" the last.
inline constexpr std::size_t kShownArgumentWidth = 60;
std::string ShownArgument(std::string_view arg);

std::string UsageText();
std::string VersionText();

}  // namespace shell
