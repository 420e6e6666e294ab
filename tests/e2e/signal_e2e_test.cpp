// Signals sent to the running program with kill: each one whose default
// action ends the process hands the terminal back (main screen, cursor on,
// the modes as they were: canonical input and echo) and then ends the program
// by that signal; the ones that continue or are ignored by default leave it
// running. The ones that stop it (SIGTSTP, SIGTTIN, SIGTTOU) are tested with
// Ctrl-Z in lettervloed_e2e_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/support/child_process.hpp"

namespace e2e {
namespace {

// `stty -a` of the terminal at `path`, from outside it.
std::string SttyOf(const std::string& path) {
  return support::RunChild({.argv = {"stty", "-a", "-F", path}}).out;
}

// The words of `stty -a`'s output: "icanon" or "-icanon" and so on.
bool HasWord(const std::string& stty, const std::string& word) {
  std::istringstream in(stty);
  for (std::string w; in >> w;) {
    if (w == word || w == word + ";") return true;
  }
  return false;
}

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

std::string NameOf(const testing::TestParamInfo<SignalCase>& param) {
  return param.param.name;
}

class SignalTest : public InTmux<testing::TestWithParam<SignalCase>> {};

class SignalEndsTheProgram : public SignalTest {};

TEST_P(SignalEndsTheProgram, WithTheTerminalHandedBack) {
  const SignalCase c = GetParam();
  TmuxSession tmux({});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  ASSERT_EQ(tmux.Format("#{alternate_on}"), "1");
  ASSERT_FALSE(HasWord(SttyOf(tmux.Format("#{pane_tty}")), "icanon"));  // raw while it runs
  const int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, c.signal), 0);
  const auto ending = tmux.WaitForEnd();
  ASSERT_TRUE(ending) << tmux.Dump();
  EXPECT_EQ(ending->exit_status, -1);
  EXPECT_EQ(ending->signal, c.signal);
  EXPECT_TRUE(ending->modes_restored);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  const std::string stty = SttyOf(tmux.Format("#{pane_tty}"));
  EXPECT_TRUE(HasWord(stty, "icanon")) << stty;
  EXPECT_TRUE(HasWord(stty, "echo")) << stty;
  EXPECT_TRUE(HasWord(stty, "ixon")) << stty;
  // The shell's screen is back as it was, the game's gone with its screen.
  EXPECT_TRUE(tmux.WaitForText("runner: started", 0ms)) << tmux.Dump();
  EXPECT_FALSE(tmux.WaitForText(kMenuPrompt, 0ms)) << tmux.Dump();
}

// Every signal whose default action ends the process, but SIGKILL. SIGABRT,
// SIGTRAP and SIGSYS take the crash path; SIGSEGV, SIGBUS and SIGFPE would
// too, but a sanitizer build answers those itself.
INSTANTIATE_TEST_SUITE_P(
    , SignalEndsTheProgram,
    testing::Values(SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGINT", SIGINT},
                    SignalCase{"SIGQUIT", SIGQUIT}, SignalCase{"SIGTERM", SIGTERM},
                    SignalCase{"SIGUSR1", SIGUSR1}, SignalCase{"SIGUSR2", SIGUSR2},
                    SignalCase{"SIGPIPE", SIGPIPE}, SignalCase{"SIGALRM", SIGALRM},
                    SignalCase{"SIGVTALRM", SIGVTALRM}, SignalCase{"SIGPROF", SIGPROF},
                    SignalCase{"SIGIO", SIGIO}, SignalCase{"SIGPWR", SIGPWR},
                    SignalCase{"SIGSTKFLT", SIGSTKFLT}, SignalCase{"SIGXCPU", SIGXCPU},
                    SignalCase{"SIGXFSZ", SIGXFSZ}, SignalCase{"SIGRTMIN", SIGRTMIN},
                    SignalCase{"SIGRTMAX", SIGRTMAX}, SignalCase{"SIGABRT", SIGABRT},
                    SignalCase{"SIGTRAP", SIGTRAP}, SignalCase{"SIGSYS", SIGSYS},
                    SignalCase{"SIGILL", SIGILL}),
    NameOf);

class SignalLeavesTheProgramRunning : public SignalTest {};

// Ignored by default, or a resize to the same size, or a continue that finds
// nothing stopped: the program goes on and answers keys.
TEST_P(SignalLeavesTheProgramRunning, AndItAnswersKeys) {
  const SignalCase c = GetParam();
  TmuxSession tmux({});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  const int pid = tmux.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, c.signal), 0);
  tmux.SendKeys({"2"});
  ASSERT_TRUE(tmux.WaitForText(" INSTRUKTIES LETTERVLOED")) << tmux.Dump();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();
  Ending ending{};
  ASSERT_TRUE(QuitFromMenu(tmux, &ending));
  EXPECT_EQ(ending.signal, 0);
  EXPECT_TRUE(ending.modes_restored);
}

INSTANTIATE_TEST_SUITE_P(, SignalLeavesTheProgramRunning,
                         testing::Values(SignalCase{"SIGCHLD", SIGCHLD},
                                         SignalCase{"SIGURG", SIGURG},
                                         SignalCase{"SIGWINCH", SIGWINCH},
                                         SignalCase{"SIGCONT", SIGCONT}),
                         NameOf);

}  // namespace
}  // namespace e2e
