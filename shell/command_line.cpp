#include "shell/command_line.hpp"

#include <iterator>
#include <string_view>

namespace shell {

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& no_color) {
  CommandLine line;
  line.options.mono = no_color && !no_color->empty();
  const auto fail = [&](std::string error) {
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(error);
    return line;
  };
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& arg = *it;
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else if (arg == "--mono") {
      line.options.mono = true;
    } else if (arg == "--silent") {
      line.options.silent = true;
    } else if (arg == "--ascii") {
      line.options.ascii = true;
    } else if (arg == "--blink=terminal") {
      line.options.blink = BlinkMode::kTerminal;
    } else if (arg == "--blink=soft") {
      line.options.blink = BlinkMode::kSoft;
    } else if (arg == "--blink=off") {
      line.options.blink = BlinkMode::kOff;
    } else if (arg == "--words") {
      if (std::next(it) == args.end()) return fail("--words needs a file");
      line.options.words = *++it;
    } else if (arg.starts_with("--words=")) {
      line.options.words = arg.substr(std::string_view("--words=").size());
    } else if (arg == "--check") {
      line.options.check = true;
    } else if (arg.starts_with("--blink")) {
      return fail("--blink takes terminal, soft or off: '" + arg + "'");
    } else if (arg.starts_with("-")) {
      return fail("unknown option '" + arg + "'");
    } else {
      return fail("unexpected argument '" + arg + "'");
    }
  }
  if (line.options.check && !line.options.words && line.action == CommandLine::Action::kPlay) {
    return fail("--check goes with --words FILE");
  }
  return line;
}

std::string UsageText() {
  return "Usage: lettervloed [--mono] [--silent] [--ascii] [--blink=terminal|soft|off]\n"
         "                   [--words FILE]\n"
         "       lettervloed --words FILE --check\n"
         "       lettervloed --help | --version\n"
         "\n"
         "A Dutch word game for 1 to 4 players in an 80 x 24 terminal.\n"
         "\n"
         "  --mono        monochrome display (also when NO_COLOR is set)\n"
         "  --silent      no sound; the timing stays the same\n"
         "  --ascii       ASCII stand-ins for the line and shade glyphs\n"
         "  --blink=MODE  how the newest mark blinks: terminal, soft (by the\n"
         "                program) or off; chosen from TERM when not given\n"
         "  --words FILE  draw the words from FILE, one a line, instead of the\n"
         "                built-in 360; the words of twelve letters are used,\n"
         "                accents dropped (--words /usr/share/dict/nederlands)\n"
         "  --check       with --words: how many words FILE gives and which\n"
         "                lines are skipped, then end\n"
         "  --help        this text\n"
         "  --version     the version\n";
}

std::string VersionText() {
  return "lettervloed 1.0.0\n";
}

}  // namespace shell
