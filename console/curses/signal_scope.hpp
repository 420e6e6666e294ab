// The signals while the terminal is open. Every signal whose default action
// ends the process hands the terminal back first, and then ends it as that
// signal would (SIGKILL cannot be caught). The ones the program acts on are
// blocked except inside the wait (ppoll), so their handlers run only there
// and just set a flag that the wait acts on; a signal that comes while the
// program is busy is seen at its next wait, which it reaches within
// milliseconds. A crash hands the terminal back from its handler, with
// async-signal-safe calls only, and then ends the process as it would have.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace console {

enum class SignalRole {
  kLeftAlone,  // its default action does not end the process, or it cannot be caught
  kEnd,        // ends the program at its next wait, the terminal handed back first
  kSuspend,    // Ctrl-Z, a read or write from the background: the terminal handed back,
               // the process stopped
  kResize,     // the window's size changed, or the process went on after a stop
  kCrash,      // a fault or abort: the terminal handed back from the handler
};
SignalRole RoleOf(int signal);

// Installs the handlers and blocks the handled signals; puts everything back
// when it goes. Only signals with their default action are taken over: the
// ones the parent set to be ignored (nohup) stay ignored, and a handler
// already there (a profiler's) stays. One at a time.
class SignalScope {
 public:
  SignalScope();
  ~SignalScope();
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

  // The mask inside ppoll: as before, with the handled signals let through.
  const sigset_t& WaitMask() const { return wait_mask_; }
  // The same, with resizes and continues held back: while a burst of them
  // settles, each one need not wake the wait.
  const sigset_t& SettleMask() const { return settle_mask_; }

  // Throws ProgramExit when a signal asked the program to end.
  void EndIfAsked() const;
  // The end of input or a hang-up: throws ProgramExit, by the signal that
  // asked for the end if one did.
  [[noreturn]] void EndOfInput() const;

  // True once after the window's size changed or the process went on.
  bool TakeResize();
  // The same, for those that came while held back by SettleMask too.
  bool TakeHeldResize();
  // Once after a signal that stops the process came: that signal; else 0.
  int TakeSuspend();
  // Stops the process as `signal` does and returns when it goes on. A
  // resize flagged before the stop is dropped; the SIGCONT that woke it, and
  // a resize while it was stopped, stay pending for TakeHeldResize.
  void StopProcess(int signal);

 private:
  sigset_t handled_{};
  sigset_t saved_mask_{};
  sigset_t wait_mask_{};
  sigset_t settle_mask_{};
  int resize_signal_count_ = 0;  // how many signals have role kResize
  struct sigaction saved_[NSIG] {};
};

// What a crash writes and sets to hand the terminal back, prepared while the
// program runs: the modes to restore and bytes of at most 256.
void PrepareCrashRestore(const termios& modes, std::string_view bytes);
// Nothing to hand back any more: the terminal is as it was.
void ForgetCrashRestore();

// Ends the process by `signal` with its default action, so the parent sees
// how it ended.
[[noreturn]] void DieBy(int signal);

}  // namespace console
