#include "shell/standard_output.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shell {
namespace {

// SIGPIPE ignored while it lives, as it was afterwards.
class IgnoredPipeSignal {
 public:
  IgnoredPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before_);
  }
  ~IgnoredPipeSignal() { sigaction(SIGPIPE, &before_, nullptr); }
  IgnoredPipeSignal(const IgnoredPipeSignal&) = delete;
  IgnoredPipeSignal& operator=(const IgnoredPipeSignal&) = delete;

 private:
  struct sigaction before_ {};
};

// False, with errno set, when not all of `text` was written.
bool WriteAll(std::string_view text) {
  const IgnoredPipeSignal ignored;
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int PrintOut(std::string_view text, int status) {
  // Whatever stdio still holds goes first.
  if (std::fflush(stdout) == 0 && WriteAll(text)) return status;
  std::fprintf(stderr, "lettervloed: write error: %s\n", std::strerror(errno));
  return 1;
}

int PrintShareLines(const std::vector<std::string>& lines, int status) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return PrintOut(text, status);
}

}  // namespace shell
