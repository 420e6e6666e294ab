// --words FILE with the built program: a bad file is refused with its reason
// before anything is drawn on the terminal, --check reports, and a good file
// is what the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace e2e {
namespace {

// Runs the game on a pseudo-terminal of 80 x 25 until it ends; `out` is all
// it wrote to its terminal.
support::ChildProcess::Ran RunOnPty(const std::vector<std::string>& args) {
  return support::RunChild({.argv = ProgramArgv(args),
                            .set_env = {"TERM=xterm-256color"},
                            .terminal = support::TerminalSize{}});
}

class WordFileEndToEnd : public testing::Test {
 protected:
  support::ScratchDir dir_{"lettervloed-e2e-words"};
};

TEST_F(WordFileEndToEnd, ABadFileIsRefusedBeforeTheScreenOpens) {
  const std::string missing = dir_.PathOf("missing");
  const std::string latin1 = dir_.Write("latin1", "zonnebloemen\nfietsenmaker\ncaf\xe9\n");
  const std::string none = dir_.Write("none", "fiets\n# bloemen\nzonnebloem\n");
  const std::string long_line =
      dir_.Write("long", "zonnebloemen\n" + std::string(5000, 'a') + "\n");
  const struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"--words", missing}, "lettervloed: " + missing + ": No such file or directory\r\n"},
      {{"--words", dir_.Path()}, "lettervloed: " + dir_.Path() + ": Is a directory\r\n"},
      {{"--words", latin1}, "lettervloed: " + latin1 + ": line 3 is not UTF-8\r\n"},
      // Read no further than the first NUL: /dev/zero ends at once.
      {{"--words", "/dev/zero", "--check"},
       "lettervloed: /dev/zero: line 1 holds a NUL byte: not a text file\r\n"},
      {{"--words", long_line},
       "lettervloed: " + long_line + ": line 2 is longer than 4096 bytes: not a word list\r\n"},
      {{"--silent", "--words", none},
       "lettervloed: " + none +
           ": no usable word\r\n"
           "skipped lines, by reason:\r\n"
           "  another length           2  (line 1 \"fiets\", line 3 \"zonnebloem\")\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto run = RunOnPty(c.args);
    EXPECT_EQ(run.exit.status, 1);
    // The message and nothing else: no escape sequence, so no screen.
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  }
}

TEST_F(WordFileEndToEnd, CheckReportsAndEnds) {
  const std::string list = dir_.Write("list", "zonnebloemen\nZonnebloemen\nfietsenmaker\nfiets\n");
  const auto run = RunOnPty({"--words", list, "--check"});
  EXPECT_EQ(run.exit.status, 0);
  EXPECT_EQ(run.out, list +
                         ": 2 usable words\r\n"
                         "skipped lines, by reason:\r\n"
                         "  another length           1  (line 4 \"fiets\")\r\n"
                         "  name                     1  (line 2 \"Zonnebloemen\")\r\n");
}

TEST_F(WordFileEndToEnd, TheGamePlaysTheFilesWord) {
  if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  const std::string list = dir_.Write("one", "# een woord\nzonnebloemen\n");
  TmuxSession tmux({.args = {"--silent", "--words", list}});
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  std::string letters;
  for (const GridCell& cell : ReadGrid(tmux.Image()).cells) letters += cell.letter;
  std::sort(letters.begin(), letters.end());
  std::string word = "ZONNEBLOEMEN";
  std::sort(word.begin(), word.end());
  EXPECT_TRUE(std::includes(letters.begin(), letters.end(), word.begin(), word.end()))
      << "the grid " << letters << " holds the letters of ZONNEBLOEMEN\n"
      << tmux.Dump();
}

}  // namespace
}  // namespace e2e
