// Runs a command as the foreground job of this terminal, as a shell would,
// and reports how it went for the end-to-end tests: each stop (Ctrl-Z) and
// the end, with the exit status or signal and whether the terminal's modes
// are as they were before. After a stop, Enter resumes the job (like fg).
// After the end it waits until its tmux server goes.
//
//   e2e_run_and_report [--stdin-null] command [args...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

const char* ModesNow(const termios& before) {
  termios now{};
  tcgetattr(STDIN_FILENO, &now);
  return SameModes(before, now) ? "same" : "changed";
}

void WaitForEnter() {
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\r' && c != '\n') {
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool stdin_null = argc > 1 && std::strcmp(argv[1], "--stdin-null") == 0;
  if (stdin_null) ++first;
  if (first >= argc) return 2;

  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  std::printf("runner: started\n");
  std::fflush(stdout);

  // The job gets a process group of its own and the terminal's foreground.
  std::signal(SIGTTOU, SIG_IGN);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit no_core{0, 0};  // the signals that dump core leave none behind
    setrlimit(RLIMIT_CORE, &no_core);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // A job starts with the stop signals at their defaults, as a shell
    // starts it, whatever the runner was given (tmux ignores SIGTTIN).
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) std::signal(stop, SIG_DFL);
    if (stdin_null) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  setpgid(child, child);
  tcsetpgrp(STDIN_FILENO, child);

  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    std::printf("runner: stopped modes=%s\n", ModesNow(before));
    std::fflush(stdout);
    WaitForEnter();
    tcsetpgrp(STDIN_FILENO, child);
    kill(-child, SIGCONT);
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());

  std::printf("runner: exit=%d signal=%d modes=%s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              WIFSIGNALED(status) ? WTERMSIG(status) : 0, ModesNow(before));
  std::fflush(stdout);
  for (;;) pause();
}
