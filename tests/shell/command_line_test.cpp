// The command line options, NO_COLOR and the usage errors.
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using Action = CommandLine::Action;
using console::BlinkStyle;

// The options set before an action keep their values: --silent --version asks for the version and
// still expects silent to be true. For --blink the row with two styles shows that the later one
// replaces the earlier.
TEST(CommandLine, Options) {
  struct Case {
    std::vector<std::string> args;
    // Optional, so that a NO_COLOR that is not set ({} or nullopt) and one set to nothing ("") can
    // both be given.
    std::optional<std::string> no_color;
    Action action;
    bool mono, silent, ascii;
    // Stays nullopt without --blink, which differs from BlinkStyle::kTerminal asked for by name.
    std::optional<BlinkStyle> blink;
  };
  const Case cases[] = {
      {{}, std::nullopt, Action::kPlay, false, false, false, std::nullopt},
      {{"--mono", "--silent", "--ascii"}, {}, Action::kPlay, true, true, true, std::nullopt},
      {{"--blink=soft"}, {}, Action::kPlay, false, false, false, BlinkStyle::kSoft},
      {{"--blink=off", "--blink=terminal"},
       {},
       Action::kPlay,
       false,
       false,
       false,
       BlinkStyle::kTerminal},
      // NO_COLOR: set and not empty means monochrome; empty does not.
      {{}, "1", Action::kPlay, true, false, false, std::nullopt},
      {{}, "", Action::kPlay, false, false, false, std::nullopt},
      {{"--help"}, {}, Action::kHelp, false, false, false, std::nullopt},
      {{"--silent", "--version"}, {}, Action::kVersion, false, true, false, std::nullopt},
      // "--" ends the options, with nothing after it.
      {{"--"}, {}, Action::kPlay, false, false, false, std::nullopt},
      {{"--ascii", "--blink=off", "--"}, {}, Action::kPlay, false, false, true, BlinkStyle::kOff},
      {{"-h", "--"}, {}, Action::kHelp, false, false, false, std::nullopt},
      // Given twice, as given last.
      {{"--mono", "--mono", "--blink=soft", "--blink=off"},
       {},
       Action::kPlay,
       true,
       false,
       false,
       BlinkStyle::kOff},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, c.no_color);
    // Adds the row's arguments to each failure below, which would otherwise not tell its row.
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.options.mono, c.mono);
    EXPECT_EQ(line.options.silent, c.silent);
    EXPECT_EQ(line.options.ascii, c.ascii);
    EXPECT_EQ(line.options.blink, c.blink);
  }
}

// The options with a value: the word file and the game code.
TEST(CommandLine, OptionValues) {
  const std::optional<std::string> no_file;
  const std::optional<game::GameCode> no_code;
  // Eight characters of five bits each, the highest first: the number splits into 7, 23, 19, 2, 9,
  // 20, 29 and 10, written 7, Q, K, 2, 9, M, X and A.
  const game::GameCode code{0x3de624d3aa};  // 7QK2-9MXA
  // A value comes as the next argument or after "=", and is used up either way: in --check --words
  // --mono the last argument is the file's name, and --check has the file it needs.
  const struct {
    std::vector<std::string> args;
    // An empty string is a value that was given (--words=); nullopt means no --words at all.
    std::optional<std::string> words;
    bool check;
    // No row expects a code and daily play together: the later of --game and --daily clears the
    // earlier, so at most one is left set.
    std::optional<game::GameCode> game;
    bool daily;
  } cases[] = {
      {{}, no_file, false, no_code, false},
      {{"--words", "/usr/share/dict/nederlands"},
       "/usr/share/dict/nederlands",
       false,
       no_code,
       false},
      {{"--words=lijst.txt", "--mono"}, "lijst.txt", false, no_code, false},
      {{"--check", "--words", "--mono"}, "--mono", true, no_code, false},
      {{"--words", "a", "--words", "b", "--check"}, "b", true, no_code, false},
      {{"--words=a", "--words", "b", "--words=c"}, "c", false, no_code, false},
      // An option's value is taken as it is, "--" too.
      {{"--words", "--", "--mono"}, "--", false, no_code, false},
      {{"--words="}, "", false, no_code, false},
      {{"--game", "7QK2-9MXA"}, no_file, false, code, false},
      {{"--game=7qk29mxa", "--words", "a"}, "a", false, code, false},
      {{"--daily"}, no_file, false, no_code, true},
      // The last counts: of two codes, and of --game and --daily.
      {{"--game", "0000-0000", "--game", "7QK2-9MXA"}, no_file, false, code, false},
      {{"--game", "7QK2-9MXA", "--daily"}, no_file, false, no_code, true},
      {{"--daily", "--game", "7QK2-9MXA"}, no_file, false, code, false},
      {{"--daily", "--daily"}, no_file, false, no_code, true},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, std::nullopt);
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Values that look like options ("--", "--mono") must still lead to play and not to a usage
    // error.
    EXPECT_EQ(line.action, Action::kPlay);
    EXPECT_EQ(line.options.words, c.words);
    EXPECT_EQ(line.options.check, c.check);
    EXPECT_EQ(line.options.game, c.game);
    EXPECT_EQ(line.options.daily, c.daily);
  }
}

// Every usage error, with its message exactly; each ends with status 2.
TEST(CommandLine, UsageErrors) {
  // A valid option stands first in many rows to show that the message names the argument at fault,
  // not simply the first. An earlier --help does not hide an error after it. Whether --check lacks
  // its file can be told only once all arguments are read, since --words may follow it.
  const struct {
    // Esc before the letter c is written in octal, "\033c": a hexadecimal escape takes every hex
    // digit that follows, so "\x1bc" would be read as one number too large for a char.
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      // Unknown options and arguments, named as given.
      {{"--mono", "--colour"}, "unknown option '--colour'"},
      {{"--mono", "-x"}, "unknown option '-x'"},
      {{"--mono=1"}, "unknown option '--mono=1'"},
      {{"--help", "--colour"}, "unknown option '--colour'"},
      {{"--mono", "extra"}, "unexpected argument 'extra'"},
      {{"-"}, "unexpected argument '-'"},
      // After "--" nothing is an option, and the game takes no argument.
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--mono", "--", "lijst.txt"}, "unexpected argument 'lijst.txt'"},
      {{"--", "--"}, "unexpected argument '--'"},
      // What they need.
      {{"--mono", "--blink=fast"}, "--blink takes terminal, soft or off: '--blink=fast'"},
      {{"--mono", "--blink"}, "--blink takes terminal, soft or off: '--blink'"},
      {{"--words"}, "--words needs a file"},
      {{"--check"}, "--check goes with --words FILE"},
      {{"--check", "--mono"}, "--check goes with --words FILE"},
      {{"--game"}, "--game needs a code"},
      {{"--daily", "--game"}, "--game needs a code"},
      {{"--game", "7QK2-9MX"},
       "--game takes a code of 8 letters and digits, as 7QK2-9MXA: '7QK2-9MX'"},
      {{"--game=7QK2-9MXU"},
       "--game takes a code of 8 letters and digits, as 7QK2-9MXA: '7QK2-9MXU'"},
      {{"--game", "7QK2-9MXA", "--game", ""},
       "--game takes a code of 8 letters and digits, as 7QK2-9MXA: ''"},
      // Nothing echoed can drive the terminal.
      {{"--x\x1b[2J"}, "unknown option '--x\\e[2J'"},
      {{"--", "\x1b]0;titel\x07"}, "unexpected argument '\\e]0;titel\\x07'"},
      {{"--blink=\x1b[5m"}, "--blink takes terminal, soft or off: '--blink=\\e[5m'"},
      {{"--game", "\033c"}, "--game takes a code of 8 letters and digits, as 7QK2-9MXA: '\\ec'"},
      {{"--\xc2\x9bJ"}, "unknown option '--\\xc2\\x9bJ'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, std::nullopt);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(line.action, Action::kUsageError);
    EXPECT_EQ(line.error, c.error);
  }
}

// The escapes can be told apart from typed text because a backslash is doubled: a real Esc shows
// as \e, while a typed \e shows as \\e. Esc alone has a short form; tab, for one, shows as \x09.
TEST(CommandLine, ShownArgument) {
  const struct {
    // A std::string and not a const char*, so that a row can hold a NUL inside its text; the
    // length 3 in that row keeps the "b" after it.
    std::string arg;
    // The limit counts characters as shown, not bytes. After 58 letters, Esc takes two places and
    // just fits in 60; with "!" behind it the total would be 61, so the whole escape gives way to
    // the "…" and 59 characters remain. Two "ö" after 58 letters fit as well, though the text is
    // then 62 bytes long.
    std::string shown;
  } cases[] = {
      {"--words=lijst.txt", "--words=lijst.txt"},
      {"", ""},
      // UTF-8 stays as it is.
      {"co\xc3\xb6rdinaties \xe2\x82\xac \xf0\x9f\x98\x80",
       "co\xc3\xb6rdinaties \xe2\x82\xac \xf0\x9f\x98\x80"},
      // Esc, the other control characters and DEL; a backslash doubled.
      {"\x1b[2J", "\\e[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\t\n\r\x1f\x7f", "\\x01\\x09\\x0a\\x0d\\x1f\\x7f"},
      {"a\\e", "a\\\\e"},
      // C1 controls (U+0080..U+009F), though valid UTF-8.
      {"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xc2\xa0"},
      // Not UTF-8: each byte that does not start a valid sequence.
      {"caf\xe9", "caf\\xe9"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\x80x", "\\x80x"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong "/"
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xe2\x82", "\\xe2\\x82"},                    // cut short
      {"\xe2\x82x", "\\xe2\\x82x"},
      // Cut to 60 characters as shown, "…" the last, never inside an escape.
      {std::string(60, 'a'), std::string(60, 'a')},
      {std::string(61, 'a'), std::string(59, 'a') + "\xe2\x80\xa6"},
      {std::string(100000, 'a'), std::string(59, 'a') + "\xe2\x80\xa6"},
      {std::string(58, 'a') + "\x1b", std::string(58, 'a') + "\\e"},
      {std::string(58, 'a') + "\x1b!", std::string(58, 'a') + "\xe2\x80\xa6"},
      {std::string(57, 'a') + "\x01!", std::string(57, 'a') + "\xe2\x80\xa6"},
      {std::string(58, 'a') + "\xc3\xb6\xc3\xb6", std::string(58, 'a') + "\xc3\xb6\xc3\xb6"},
      {std::string(58, 'a') + "\xc3\xb6\xc3\xb6\xc3\xb6",
       std::string(58, 'a') + "\xc3\xb6\xe2\x80\xa6"},
  };
  for (const auto& c : cases) {
    // Prints the argument itself on a failure, as no trace is set in this loop.
    EXPECT_EQ(ShownArgument(c.arg), c.shown) << testing::PrintToString(c.arg);
  }
}

// Options are filled in by hand here, without the parser, to see which game they lead to and when
// the date is asked for.
TEST(CommandLine, TheCodePlayed) {
  int asked = 0;
  // Counts its calls and gives a fixed date, so the day's code below is the same whenever the test
  // runs.
  const auto today = [&] {
    ++asked;
    return game::CalendarDate{2026, 12, 18};
  };
  Options options;
  // With neither a code nor daily play there is no coded game.
  EXPECT_EQ(CodedGameOf(options, today), std::nullopt);
  options.game = game::GameCode{0x3de624d3aa};
  const std::optional<game::CodedGame> coded = CodedGameOf(options, today);
  // Must stop the test on an empty result, as the lines below dereference it.
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->code, *options.game);
  EXPECT_EQ(coded->day, std::nullopt);
  // Covers both calls so far, the one without a code and the one with it.
  EXPECT_EQ(asked, 0) << "the date is read only for the day's game";

  // The code goes first, as the parser never leaves both set.
  options.game.reset();
  options.daily = true;
  const std::optional<game::CodedGame> daily = CodedGameOf(options, today);
  ASSERT_TRUE(daily);
  EXPECT_EQ(game::GameCodeText(daily->code), "ZV77-68J7");
  // The extra parentheses keep the commas of the braces from splitting the macro's arguments.
  EXPECT_EQ(daily->day, (game::CalendarDate{2026, 12, 18}));
  // One reading gives both the code and the day; with two, a game started at midnight could get
  // the code of one date and the day of another.
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace shell
