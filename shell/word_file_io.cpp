/*
 * Streams a word file through a fixed buffer into the game's reader, and reports a system error as
 * the contents' error text.
 */
#include "shell/word_file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {
namespace {

game::WordFileContents Failed(int error) {
  game::WordFileContents failed;
  failed.error = std::strerror(error);
  return failed;
}

}  // namespace

game::WordFileContents ReadWordFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  struct stat status {};
  // Opening a directory for reading succeeds, so it has to be caught here.
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    return Failed(EISDIR);
  }
  game::WordFileReader reader;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close may overwrite errno.
      const int error = errno;
      close(fd);
      return Failed(error);
    }
    // A refused file is read no further: /dev/zero ends at its first byte.
    if (n == 0 || !reader.Feed({buffer, static_cast<std::size_t>(n)})) break;
  }
  // Reached at the end of the input or once the reader refuses.
  close(fd);
  return reader.Finish();
}

}  // namespace shell
