// What the real terminal does with each signal, checked against what the
// kernel does with it by default, and a signal that asks the program to end
// held until the wait.
#include "console/curses/signal_scope.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "console/console.hpp"

namespace console {
namespace {

TEST(RoleOf, EachSignal) {
  struct Case {
    const char* name;
    int signal;
    SignalRole role;
  };
  const Case cases[] = {
      // Asked to end: at the next wait, after the terminal is handed back.
      {"SIGHUP", SIGHUP, SignalRole::kEnd},
      {"SIGINT", SIGINT, SignalRole::kEnd},
      {"SIGQUIT", SIGQUIT, SignalRole::kEnd},
      {"SIGTERM", SIGTERM, SignalRole::kEnd},
      {"SIGUSR1", SIGUSR1, SignalRole::kEnd},
      {"SIGUSR2", SIGUSR2, SignalRole::kEnd},
      {"SIGPIPE", SIGPIPE, SignalRole::kEnd},
      {"SIGALRM", SIGALRM, SignalRole::kEnd},
      {"SIGVTALRM", SIGVTALRM, SignalRole::kEnd},
      {"SIGPROF", SIGPROF, SignalRole::kEnd},
      {"SIGIO", SIGIO, SignalRole::kEnd},
      {"SIGPWR", SIGPWR, SignalRole::kEnd},
      {"SIGSTKFLT", SIGSTKFLT, SignalRole::kEnd},
      {"SIGXCPU", SIGXCPU, SignalRole::kEnd},
      {"SIGXFSZ", SIGXFSZ, SignalRole::kEnd},
      {"SIGRTMIN", SIGRTMIN, SignalRole::kEnd},
      {"SIGRTMIN+1", SIGRTMIN + 1, SignalRole::kEnd},
      {"SIGRTMAX", SIGRTMAX, SignalRole::kEnd},
      // Faults and abort: handed back from the handler.
      {"SIGSEGV", SIGSEGV, SignalRole::kCrash},
      {"SIGBUS", SIGBUS, SignalRole::kCrash},
      {"SIGFPE", SIGFPE, SignalRole::kCrash},
      {"SIGILL", SIGILL, SignalRole::kCrash},
      {"SIGABRT", SIGABRT, SignalRole::kCrash},
      {"SIGTRAP", SIGTRAP, SignalRole::kCrash},
      {"SIGSYS", SIGSYS, SignalRole::kCrash},
      // Ctrl-Z and a read or write from the background: handed back, then stopped.
      {"SIGTSTP", SIGTSTP, SignalRole::kSuspend},
      {"SIGTTIN", SIGTTIN, SignalRole::kSuspend},
      {"SIGTTOU", SIGTTOU, SignalRole::kSuspend},
      // The screen drawn again: a new size, or going on after a stop from outside.
      {"SIGWINCH", SIGWINCH, SignalRole::kResize},
      {"SIGCONT", SIGCONT, SignalRole::kResize},
      // Stop and kill, ignored by default, or beyond reach.
      {"SIGKILL", SIGKILL, SignalRole::kLeftAlone},
      {"SIGSTOP", SIGSTOP, SignalRole::kLeftAlone},
      {"SIGCHLD", SIGCHLD, SignalRole::kLeftAlone},
      {"SIGURG", SIGURG, SignalRole::kLeftAlone},
      {"0", 0, SignalRole::kLeftAlone},
  };
  for (const Case& c : cases) EXPECT_EQ(RoleOf(c.signal), c.role) << c.name;
}

// Whether `signal` with its default action ends a child process (and not
// stops it, or lets it go on).
bool EndsAProcess(int signal) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    DieBy(signal);  // exits 128 + signal where the signal does not end it
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Every signal that would end the process hands the terminal back first; the
// kernel says which they are. The two the C library keeps for its threads
// (32 and 33, below SIGRTMIN) cannot be caught.
TEST(RoleOf, EverySignalThatEndsTheProcessHandsTheTerminalBack) {
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (signal > SIGSYS && signal < SIGRTMIN) continue;
    const SignalRole role = RoleOf(signal);
    const bool hands_back = role == SignalRole::kEnd || role == SignalRole::kCrash;
    if (signal == SIGKILL) {
      EXPECT_FALSE(hands_back);
    } else {
      EXPECT_EQ(hands_back, EndsAProcess(signal))
          << "signal " << signal << " " << strsignal(signal);
    }
  }
}

// A signal that asks the program to end waits, blocked, for the wait (even
// one the parent had blocked); there it ends the program by that signal. Out
// of the scope all is as before.
TEST(SignalScope, AnEndWaitsForTheWait) {
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &usr1, &before);
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  {
    SignalScope signals;
    EXPECT_NO_THROW(signals.EndIfAsked());
    raise(SIGUSR1);  // blocked: it waits
    EXPECT_NO_THROW(signals.EndIfAsked());
    const timespec bound{5, 0};  // far more than it takes
    EXPECT_EQ(ppoll(nullptr, 0, &bound, &signals.WaitMask()), -1);
    EXPECT_EQ(errno, EINTR);
    try {
      signals.EndIfAsked();
      ADD_FAILURE() << "no end";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 128 + SIGUSR1);
      EXPECT_EQ(exit.signal, SIGUSR1);
    }
  }
  sigset_t after;
  pthread_sigmask(SIG_UNBLOCK, &usr1, &after);
  for (int signal = 1; signal < NSIG; ++signal) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << signal;
  }
  struct sigaction action {};
  sigaction(SIGUSR1, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// A signal the parent set to be ignored stays ignored, and is not held.
TEST(SignalScope, AnIgnoredSignalStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGUSR2, &ignore, &before);
  {
    SignalScope signals;
    EXPECT_EQ(sigismember(&signals.WaitMask(), SIGUSR2), 0);
    raise(SIGUSR2);
    const timespec none{0, 0};
    EXPECT_EQ(ppoll(nullptr, 0, &none, &signals.WaitMask()), 0);
    EXPECT_NO_THROW(signals.EndIfAsked());
    struct sigaction now {};
    sigaction(SIGUSR2, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
  }
  sigaction(SIGUSR2, &before, nullptr);
}

}  // namespace
}  // namespace console
