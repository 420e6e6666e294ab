// The command line: options around the game, which itself takes none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

enum class BlinkMode { kAuto, kTerminal, kSoft, kOff };

struct Options {
  bool mono = false;    // the monochrome display on a colour terminal
  bool silent = false;  // no sound, same timing
  bool ascii = false;   // ASCII stand-ins for line and shade glyphs
  BlinkMode blink = BlinkMode::kAuto;
  std::optional<std::string> words;  // --words FILE: the game's words from FILE
  bool check = false;                // --check: report on the word file instead of playing
};

struct CommandLine {
  enum class Action { kPlay, kHelp, kVersion, kUsageError };
  Action action = Action::kPlay;
  Options options;
  std::string error;  // for kUsageError: what was wrong, one line
};

// `no_color` is the value of NO_COLOR, if set: not empty means monochrome,
// unless an option says otherwise.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& no_color);

std::string UsageText();
std::string VersionText();

}  // namespace shell
