// The built program's command line: a usage error names its argument with
// the control characters escaped and ends with status 2 before anything is
// drawn; what it prints fails where it cannot be written; "--" alone plays;
// a game code's first grid is the code's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace e2e {
namespace {

// Runs the game with `args`, its input /dev/null and its output two pipes.
support::ChildProcess::Ran RunPiped(const std::vector<std::string>& args) {
  return support::RunChild({.argv = ProgramArgv(args)});
}

TEST(CommandLineEndToEnd, UsageErrorsNameTheArgumentEscaped) {
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--x\x1b[2J"}, "lettervloed: unknown option '--x\\e[2J'"},
      {{"--", "--help"}, "lettervloed: unexpected argument '--help'"},
      {{"--silent", "--", "\x1b]2;titel\x07"},
       "lettervloed: unexpected argument '\\e]2;titel\\x07'"},
      {{"--game", "7QK2-9MXU"},
       "lettervloed: --game takes a code of 8 letters and digits, as 7QK2-9MXA: '7QK2-9MXU'"},
      {{"--game=\xc2\x9bJ"},
       "lettervloed: --game takes a code of 8 letters and digits, as 7QK2-9MXA: '\\xc2\\x9bJ'"},
      {{"--daily", "--game"}, "lettervloed: --game needs a code"},
      {{"--game", std::string(100000, 'A')},
       "lettervloed: --game takes a code of 8 letters and digits, as 7QK2-9MXA: '" +
           std::string(59, 'A') + "\xe2\x80\xa6'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto run = RunPiped(c.args);
    EXPECT_EQ(run.exit.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
    EXPECT_TRUE(run.err.find("\nUsage: lettervloed") != std::string::npos) << run.err;
    // Printable ASCII but for the "…" of a cut argument.
    std::string err = run.err;
    for (std::size_t cut; (cut = err.find("\xe2\x80\xa6")) != std::string::npos;) err.erase(cut, 3);
    for (const char byte : err) {
      const auto code = static_cast<unsigned char>(byte);
      ASSERT_TRUE(code == '\n' || (code >= 0x20 && code < 0x7f)) << "a byte " << int{code};
    }
  }
}

// What the program prints, on an output that takes nothing: a failure, told
// on stderr, never a success nor a silent end by SIGPIPE.
TEST(CommandLineEndToEnd, AWriteErrorIsAFailure) {
  const support::ScratchDir dir("lettervloed-e2e-write-error");
  const std::string list = dir.Write("list", "fietsenmaker\nzonnebloemen\n");
  const std::vector<std::string> printing[] = {
      {"--help"}, {"--version"}, {"--words", list, "--check"}};
  for (const auto& args : printing) {
    for (const auto& o : support::kUnwritableOutputs) {
      SCOPED_TRACE(testing::PrintToString(args) + " " + o.reason);
      const auto run = support::RunChild({.argv = ProgramArgv(args), .output = o.output});
      EXPECT_EQ(run.exit, (support::Exit{1, 0})) << support::Describe(run.exit);
      EXPECT_EQ(run.err, std::string("lettervloed: write error: ") + o.reason + "\n");
    }
  }
}

class CommandLinePlays : public InTmux<> {};

TEST_F(CommandLinePlays, DoubleDashAlonePlays) {
  TmuxSession tmux({.args = {"--silent", "--"}});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  EXPECT_TRUE(QuitFromMenu(tmux));
}

TEST_F(CommandLinePlays, AGameCodesFirstGrid) {
  // The first turn of 7QK2-9MXA, as game_code_draws prints it.
  TmuxSession tmux({.args = {"--silent", "--game", "7qk2-9mxa"}});
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  std::string rows;
  for (const GridCell& cell : ReadGrid(tmux.Image()).cells) rows += cell.letter;
  EXPECT_EQ(rows,
            "ETSH"
            "MLAC"
            "OAGZ"
            "OOST")
      << tmux.Dump();
  // Abandoned: no line to share.
  ASSERT_TRUE(AbandonGame(tmux));
  EXPECT_TRUE(QuitFromMenu(tmux));
  EXPECT_FALSE(tmux.WaitForText("Lettervloed spel", 0ms)) << tmux.Dump();
}

}  // namespace
}  // namespace e2e
