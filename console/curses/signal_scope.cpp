#include "console/curses/signal_scope.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/console.hpp"

namespace console {
namespace {

// The faults and abort; their handler hands the terminal back at once, as
// the program cannot go on to its next wait.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_stop_signal = 0;

// The signals of role kResize and of role kSuspend, as RoleOf gives them;
// filled by the scope before it installs the handler that reads them.
sigset_t g_resize_signals;
sigset_t g_suspend_signals;

extern "C" void OnSignal(int signal) {
  if (sigismember(&g_resize_signals, signal) == 1) {
    g_resized = 1;
  } else if (sigismember(&g_suspend_signals, signal) == 1) {
    g_suspend = signal;
  } else {
    g_stop_signal = signal;
  }
}

// What a crash handler needs to hand the terminal back.
struct CrashRestore {
  termios modes{};
  bool have_modes = false;
  char bytes[256]{};
  std::size_t length = 0;
  struct sigaction previous[std::size(kCrashSignals)]{};
};
CrashRestore g_crash;

extern "C" void OnCrash(int signal, siginfo_t* info, void*) {
  if (g_crash.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_crash.modes);
  if (g_crash.length > 0) {
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, g_crash.bytes, g_crash.length);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &g_crash.previous[i], nullptr);
  }
  // A fault happens again on return, now with the previous action; a signal
  // that was sent (kill, abort), a breakpoint or a refused system call must
  // be sent again.
  const bool faults_again = info->si_code > 0 && (signal == SIGSEGV || signal == SIGBUS ||
                                                  signal == SIGFPE || signal == SIGILL);
  if (!faults_again) raise(signal);
}

}  // namespace

SignalRole RoleOf(int signal) {
  switch (signal) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGTERM:
    case SIGUSR1:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
    case SIGSTKFLT:
    case SIGXCPU:
    case SIGXFSZ:
      return SignalRole::kEnd;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return SignalRole::kSuspend;
    case SIGWINCH:
    case SIGCONT:
      return SignalRole::kResize;
    default:
      break;
  }
  for (int crash : kCrashSignals) {
    if (signal == crash) return SignalRole::kCrash;
  }
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) return SignalRole::kEnd;
  return SignalRole::kLeftAlone;
}

SignalScope::SignalScope() {
  g_resized = 0;
  g_suspend = 0;
  g_stop_signal = 0;
  sigemptyset(&g_resize_signals);
  sigemptyset(&g_suspend_signals);
  sigemptyset(&handled_);
  for (int signal = 1; signal < NSIG; ++signal) {
    const SignalRole role = RoleOf(signal);
    if (role == SignalRole::kResize) {
      sigaddset(&g_resize_signals, signal);
      ++resize_signal_count_;
    } else if (role == SignalRole::kSuspend) {
      sigaddset(&g_suspend_signals, signal);
    }
    if (role == SignalRole::kLeftAlone || role == SignalRole::kCrash) continue;
    if (sigaction(signal, nullptr, &saved_[signal]) == 0 && saved_[signal].sa_handler == SIG_DFL) {
      sigaddset(&handled_, signal);
    }
  }
  pthread_sigmask(SIG_BLOCK, &handled_, &saved_mask_);
  wait_mask_ = saved_mask_;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&handled_, signal) != 1) continue;
    sigdelset(&wait_mask_, signal);
    sigaction(signal, &action, nullptr);
  }
  settle_mask_ = wait_mask_;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&g_resize_signals, signal) == 1) sigaddset(&settle_mask_, signal);
  }
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  crash.sa_flags = SA_SIGINFO;
  sigemptyset(&crash.sa_mask);
  ForgetCrashRestore();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash, &g_crash.previous[i]);
  }
}

SignalScope::~SignalScope() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &g_crash.previous[i], nullptr);
  }
  // Unblocked first, while a late signal only sets a flag.
  pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&handled_, signal) == 1) sigaction(signal, &saved_[signal], nullptr);
  }
}

void SignalScope::EndIfAsked() const {
  if (g_stop_signal != 0) throw ProgramExit{128 + g_stop_signal, g_stop_signal};
}

void SignalScope::EndOfInput() const {
  sigset_t pending;
  sigpending(&pending);
  if (g_stop_signal == 0 && sigismember(&pending, SIGHUP)) g_stop_signal = SIGHUP;
  EndIfAsked();
  throw ProgramExit{1, 0};
}

bool SignalScope::TakeResize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

bool SignalScope::TakeHeldResize() {
  // Each is pending once at most; taken one by one, not while more come.
  const timespec now{0, 0};
  bool taken = TakeResize();
  for (int held = 0; held < resize_signal_count_; ++held) {
    taken = sigtimedwait(&g_resize_signals, nullptr, &now) > 0 || taken;
  }
  return taken;
}

int SignalScope::TakeSuspend() {
  const int signal = g_suspend;
  g_suspend = 0;
  return signal;
}

void SignalScope::StopProcess(int signal) {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, &ours);
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, signal);
  raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr);  // the process stops here
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  sigaction(signal, &ours, nullptr);
  g_resized = 0;  // the SIGCONT still pending stands for it
}

void PrepareCrashRestore(const termios& modes, std::string_view bytes) {
  if (bytes.size() <= sizeof g_crash.bytes) {
    std::memcpy(g_crash.bytes, bytes.data(), bytes.size());
    g_crash.length = bytes.size();
  }
  g_crash.modes = modes;
  g_crash.have_modes = true;
}

void ForgetCrashRestore() {
  g_crash.have_modes = false;
  g_crash.length = 0;
}

void DieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // a signal whose default is not to end the process
}

}  // namespace console
