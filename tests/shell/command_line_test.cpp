// The command line options, NO_COLOR and the usage errors.
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, Options) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> no_color;
    Action action;
    bool mono, silent, ascii;
    BlinkMode blink;
  };
  const Case cases[] = {
      {{}, std::nullopt, Action::kPlay, false, false, false, BlinkMode::kAuto},
      {{"--mono", "--silent", "--ascii"}, {}, Action::kPlay, true, true, true, BlinkMode::kAuto},
      {{"--blink=soft"}, {}, Action::kPlay, false, false, false, BlinkMode::kSoft},
      {{"--blink=off", "--blink=terminal"},
       {},
       Action::kPlay,
       false,
       false,
       false,
       BlinkMode::kTerminal},
      // NO_COLOR: set and not empty means monochrome; empty does not.
      {{}, "1", Action::kPlay, true, false, false, BlinkMode::kAuto},
      {{}, "", Action::kPlay, false, false, false, BlinkMode::kAuto},
      {{"--help"}, {}, Action::kHelp, false, false, false, BlinkMode::kAuto},
      {{"--silent", "--version"}, {}, Action::kVersion, false, true, false, BlinkMode::kAuto},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, c.no_color);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.options.mono, c.mono);
    EXPECT_EQ(line.options.silent, c.silent);
    EXPECT_EQ(line.options.ascii, c.ascii);
    EXPECT_EQ(line.options.blink, c.blink);
  }
}

TEST(CommandLine, WordFile) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> words;
    bool check;
  } cases[] = {
      {{}, std::nullopt, false},
      {{"--words", "/usr/share/dict/nederlands"}, "/usr/share/dict/nederlands", false},
      {{"--words=lijst.txt", "--mono"}, "lijst.txt", false},
      {{"--check", "--words", "--mono"}, "--mono", true},
      {{"--words", "a", "--words", "b", "--check"}, "b", true},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, std::nullopt);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(line.action, Action::kPlay);
    EXPECT_EQ(line.options.words, c.words);
    EXPECT_EQ(line.options.check, c.check);
  }
}

TEST(CommandLine, WordFileUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--words"}, "--words needs a file"},
      {{"--check"}, "--check goes with --words FILE"},
      {{"--check", "--mono"}, "--check goes with --words FILE"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, std::nullopt);
    EXPECT_EQ(line.action, Action::kUsageError) << testing::PrintToString(c.args);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, UsageErrorsNameTheArgument) {
  for (const std::string arg : {"--colour", "-x", "--blink=fast", "--blink", "extra"}) {
    const CommandLine line = ParseCommandLine({"--mono", arg}, std::nullopt);
    EXPECT_EQ(line.action, Action::kUsageError) << arg;
    EXPECT_NE(line.error.find(arg), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
  }
}

}  // namespace
}  // namespace shell
