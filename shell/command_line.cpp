/*
 * Turns the program's arguments into an action with its options, and supplies the usage and
 * version texts. ParseCommandLine walks the arguments once from left to right, later settings
 * replacing earlier ones, and returns at the first error. Messages that show an argument pass it
 * through Quoted to ShownArgument, which takes one character at a time from ShownAt and adds up
 * the width. CodeOfEachGame wraps the parsed options in a callback that asks CodedGameOf anew at
 * each call, so the date is read then and not while parsing.
 */
#include "shell/command_line.hpp"

#include <cstdio>
#include <utility>

#include "console/utf8.hpp"

namespace shell {
namespace {

// The length of the valid UTF-8 sequence at `pos` that is not a C1 control
// character; 0 when there is none.
std::size_t PrintableUtf8Length(std::string_view s, std::size_t pos) {
  const auto decoded = console::utf8::DecodeFirst(s.substr(pos));
  // U+009B is valid UTF-8, the bytes c2 9b, yet some terminals take it as the start of a control
  // sequence. With 0 returned, ShownAt escapes it byte by byte: \xc2, then \x9b.
  const bool control = decoded.code >= 0x80 && decoded.code <= 0x9f;  // C1 controls
  return decoded.status == console::utf8::Decoded::Status::kCharacter && !control ? decoded.length
                                                                                  : 0;
}

// How the character at `pos` of an argument is shown: its text, the bytes
// it takes and the characters it shows as.
struct Shown {
  std::string text;
  std::size_t bytes = 1;
  std::size_t width = 1;
};
Shown ShownAt(std::string_view arg, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(arg[pos]);
  // Tested before the printable range, which holds the backslash too: a typed \e shows as \\e and
  // can't be mistaken for a real Esc.
  if (byte == '\\') return {"\\\\", 1, 2};
  if (byte == 0x1b) return {"\\e", 1, 2};
  if (byte >= 0x20 && byte < 0x7f) return {std::string(1, static_cast<char>(byte))};
  // DEL (0x7f) and the lower control characters skip the decoding and fall through to the \xNN
  // form.
  if (const std::size_t length = byte > 0x7f ? PrintableUtf8Length(arg, pos) : 0) {
    return {std::string(arg.substr(pos, length)), length, 1};
  }
  // Room for four characters and the closing zero. `byte` is unsigned, so %02x gives two digits at
  // most.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  return {escape, 1, 4};
}

std::string Quoted(std::string_view arg) {
  return "'" + ShownArgument(arg) + "'";
}

}  // namespace

std::string ShownArgument(std::string_view arg) {
  std::string shown;
  std::size_t width = 0;
  std::size_t cut = 0;  // the bytes of `shown` that leave room for the "…"
  for (std::size_t pos = 0; pos < arg.size();) {
    const Shown next = ShownAt(arg, pos);
    width += next.width;
    // Cutting at `cut` never splits an escape or a UTF-8 sequence, as it is always the end of a
    // whole character. 60 letters are shown in full; at the 61st the width is 61 while `cut` still
    // stands at 59, so 59 letters and the "…" come back.
    if (width > kShownArgumentWidth) return shown.substr(0, cut) + "\xe2\x80\xa6";  // …
    shown += next.text;
    if (width < kShownArgumentWidth) cut = shown.size();
    pos += next.bytes;
  }
  return shown;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::optional<std::string>& no_color) {
  CommandLine line;
  Options& options = line.options;
  options.mono = no_color && !no_color->empty();
  // The result is a copy of `line` with the options read so far still in it, so `action` has to be
  // looked at before `options`.
  const auto fail = [&](std::string error) {
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(error);
    return line;
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    // Without a '=' this is the whole argument, and only the first '=' splits: --words=a=b names
    // --words with the value a=b. Options without a value are compared with `arg` instead, so
    // --mono=1 is an unknown option.
    const std::string name = arg.substr(0, equals);
    // The value of an option that takes one: after its '=', or the next argument.
    const auto value = [&]() -> std::optional<std::string> {
      if (equals != std::string::npos) return arg.substr(equals + 1);
      // Moves the loop past the value, so this may be called only once for an option. The next
      // argument is taken whatever it looks like: --words --check reads a file named "--check".
      // `arg` still refers to the option itself.
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (options_ended || !arg.starts_with('-') || arg == "-") {
      return fail("unexpected argument " + Quoted(arg));
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      // The walk goes on: a later --version replaces this action, and a later bad argument still
      // makes it a usage error.
      line.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else if (arg == "--mono") {
      options.mono = true;
    } else if (arg == "--silent") {
      options.silent = true;
    } else if (arg == "--ascii") {
      options.ascii = true;
    } else if (arg == "--blink=terminal") {
      options.blink = console::BlinkStyle::kTerminal;
    } else if (arg == "--blink=soft") {
      options.blink = console::BlinkStyle::kSoft;
    } else if (arg == "--blink=off") {
      options.blink = console::BlinkStyle::kOff;
    } else if (name == "--blink") {
      // Reached by any other value and by a bare --blink, which doesn't look at the next argument:
      // "--blink soft" ends here too.
      return fail("--blink takes terminal, soft or off: " + Quoted(arg));
    } else if (name == "--words") {
      options.words = value();
      if (!options.words) return fail("--words needs a file");
    } else if (arg == "--check") {
      options.check = true;
    } else if (name == "--game") {
      const std::optional<std::string> typed = value();
      if (!typed) return fail("--game needs a code");
      options.game = game::ParseGameCode(*typed);
      if (!options.game) {
        return fail("--game takes a code of 8 letters and digits, as 7QK2-9MXA: " + Quoted(*typed));
      }
      // Here and at --daily the one option clears the other, so at most one of `game` and `daily`
      // is set after the loop.
      options.daily = false;
    } else if (arg == "--open") {
      options.open = true;
    } else if (name == "--join" || name == "--server") {
      // A reference, so that the value lands in the option's own field. An empty value, as in
      // --join=, counts as given.
      std::optional<std::string>& field = name == "--join" ? options.join : options.server;
      field = value();
      if (!field) return fail(name + (name == "--join" ? " needs a room's code" : " needs a URL"));
    } else if (arg == "--daily") {
      options.daily = true;
      options.game.reset();
    } else {
      return fail("unknown option " + Quoted(arg));
    }
  }
  // Checked after the loop because --words may follow --check. With --help or --version the rule
  // is waived.
  if (options.check && !options.words && line.action == CommandLine::Action::kPlay) {
    return fail("--check goes with --words FILE");
  }
  return line;
}

std::optional<game::CodedGame> CodedGameOf(const Options& options,
                                           const std::function<game::CalendarDate()>& today) {
  // `today` is called for the daily game only.
  if (options.daily) return game::DailyGame(today());
  if (options.game) return game::CodedGame{*options.game, std::nullopt};
  return std::nullopt;
}

std::function<GameChoices(const game::WordListId&)> CodeOfEachGame(
    Options options, std::function<game::CalendarDate()> today) {
  // The callback owns its copies and can outlive the caller's options. It leaves `words` unset, so
  // the words in play stay.
  return [options = std::move(options), today = std::move(today)](const game::WordListId&) {
    return GameChoices{.coded = CodedGameOf(options, today)};
  };
}

std::string UsageText() {
  return "Usage: lettervloed [--mono] [--silent] [--ascii] [--blink=terminal|soft|off]\n"
         "                   [--words FILE] [--game CODE | --daily]\n"
         "       lettervloed --open | --join CODE [--server URL] [--mono] [--silent] [--ascii]\n"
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
         "  --game CODE   play the game of CODE (8 letters and digits, as\n"
         "                7QK2-9MXA): the same grids and words wherever it is\n"
         "                played with the same words; after each game a line\n"
         "                to share, with the points and no words\n"
         "  --daily       the game of the day, the same for everyone on a date\n"
         "  --open        open a room on the server and play in it as player 1\n"
         "  --join CODE   sit in the room of CODE (as 7QK2-9MXA-4TRE): its screen\n"
         "                here, your keys to your seat\n"
         "  --server URL  the rooms' NATS server (nats://127.0.0.1:4222)\n"
         "  --help        this text\n"
         "  --version     the version\n"
         "\n"
         "An option given twice counts as given last, and so do --game and\n"
         "--daily; -- ends the options.\n";
}

std::string VersionText() {
  return "lettervloed 1.0.0\n";
}

}  // namespace shell
