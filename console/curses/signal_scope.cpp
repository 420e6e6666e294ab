#include "console/curses/signal_scope.hpp"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include "console/console.hpp"

namespace console {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnSignal(int signal) {
  if (signal == SIGWINCH) {
    g_resized = 1;
  } else if (signal == SIGTSTP) {
    g_suspend = 1;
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
  // that was sent (kill, abort) must be sent again.
  if (info->si_code <= 0) raise(signal);
}

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

SignalScope::SignalScope() {
  g_resized = 0;
  g_suspend = 0;
  g_stop_signal = 0;
  const sigset_t handled = HandledSet();
  sigprocmask(SIG_BLOCK, &handled, &saved_mask_);
  wait_mask_ = saved_mask_;
  for (int signal : kHandledSignals) sigdelset(&wait_mask_, signal);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kHandledSignals) {
    sigaction(signal, nullptr, &saved_[signal]);
    if (saved_[signal].sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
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
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  for (int signal : kHandledSignals) sigaction(signal, &saved_[signal], nullptr);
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

bool SignalScope::TakeSuspend() {
  if (g_suspend == 0) return false;
  g_suspend = 0;
  return true;
}

void SignalScope::StopProcess() {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  g_resized = 0;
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

}  // namespace console
