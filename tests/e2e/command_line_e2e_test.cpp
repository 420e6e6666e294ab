// The built program's command line: a usage error names its argument with
// the control characters escaped and ends with status 2 before anything is
// drawn; "--" alone plays; a game code's first grid is the code's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

struct PipedRun {
  int exit_status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

// Runs the game with `args`, its input /dev/null and its output two pipes.
// The messages are short, so the pipes never fill while the other is read.
PipedRun RunPiped(const std::vector<std::string>& args) {
  const std::string program = ProgramPath();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  PipedRun run;
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const PipedRun run = RunPiped(c.args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
    EXPECT_TRUE(run.err.find("\nUsage: lettervloed") != std::string::npos) << run.err;
    for (const char byte : run.err) {
      const auto code = static_cast<unsigned char>(byte);
      ASSERT_TRUE(code == '\n' || (code >= 0x20 && code < 0x7f)) << "a byte " << int{code};
    }
  }
}

class CommandLinePlays : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  }
};

TEST_F(CommandLinePlays, DoubleDashAlonePlays) {
  TmuxSession tmux({.args = {"--silent", "--"}});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  tmux.SendKeys({"9"});
  const auto ending = tmux.WaitForEnd();
  ASSERT_TRUE(ending) << tmux.Dump();
  EXPECT_EQ(ending->exit_status, 0);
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
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Spel afbreken")) << tmux.Dump();
  tmux.SendKeys({"j"});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  tmux.SendKeys({"9"});
  const auto ending = tmux.WaitForEnd();
  ASSERT_TRUE(ending) << tmux.Dump();
  EXPECT_EQ(ending->exit_status, 0);
  EXPECT_FALSE(tmux.WaitForText("Lettervloed spel", 0ms)) << tmux.Dump();
}

}  // namespace
}  // namespace e2e
