/*
 * Picks a free loopback port, looks for an installed nats-server, and launches one as a child that
 * lives as long as the object returned.
 */
#include "tests/support/loopback_nats.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 from the zero initialisation, which makes the kernel choose a free one;
  // getsockname then reads back its choice.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

std::string NatsServerPath() {
  for (const char* path : {"/usr/sbin/nats-server", "/usr/bin/nats-server"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

std::unique_ptr<ChildProcess> StartNatsServer(int port, const std::string& store,
                                              const std::vector<std::string>& extra) {
  // Its log goes to a file: a cluster's fills any pipe nobody reads.
  std::vector<std::string> argv = {
      NatsServerPath(), "-a", "127.0.0.1", "-p", std::to_string(port), "-js", "-sd", store, "-l",
      store + ".log"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  // This returns once the exec succeeds, which may be before the server accepts connections, so a
  // caller has to retry or wait.
  return std::make_unique<ChildProcess>(Command{.argv = argv, .own_group = true});
}

}  // namespace support
