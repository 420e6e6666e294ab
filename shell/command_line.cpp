#include "shell/command_line.hpp"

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
  for (const std::string& arg : args) {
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
    } else if (arg.starts_with("--blink")) {
      return fail("--blink takes terminal, soft or off: '" + arg + "'");
    } else if (arg.starts_with("-")) {
      return fail("unknown option '" + arg + "'");
    } else {
      return fail("unexpected argument '" + arg + "'");
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: lettervloed [--mono] [--silent] [--ascii] [--blink=terminal|soft|off]\n"
         "       lettervloed --help | --version\n"
         "\n"
         "A Dutch word game for 1 to 4 players in an 80 x 24 terminal.\n"
         "\n"
         "  --mono        monochrome display (also when NO_COLOR is set)\n"
         "  --silent      no sound; the timing stays the same\n"
         "  --ascii       ASCII stand-ins for the line and shade glyphs\n"
         "  --blink=MODE  how the newest mark blinks: terminal, soft (by the\n"
         "                program) or off; chosen from TERM when not given\n"
         "  --help        this text\n"
         "  --version     the version\n";
}

std::string VersionText() {
  return "lettervloed 1.0.0\n";
}

}  // namespace shell
