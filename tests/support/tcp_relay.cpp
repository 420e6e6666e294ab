/*
 * Relays TCP connections on loopback, with a single thread that polls a wake pipe, the listener
 * and both sockets of each pair. Other threads steer it through the atomic flags cut_ and stop_,
 * and a byte in the pipe ends a waiting poll early. The pairs have no lock: while the thread runs,
 * it alone touches them, and the destructor closes them after joining it.
 */
#include "tests/support/tcp_relay.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace support {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// Copies what `from` has to `to`; false at its end or an error.
bool Forward(int from, int to) {
  // Run calls this once poll has reported the socket, so the read does not wait. A read of 0 is
  // the peer's orderly end.
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process.
    const ssize_t n = send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

TcpRelay::TcpRelay(int to_port) : to_port_(to_port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back for Port().
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the relay cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() {
  // The flag goes up before the byte is written, so the woken thread sees it. The join must come
  // before any close, or the thread could still be polling these descriptors.
  stop_ = true;
  [[maybe_unused]] const ssize_t n = write(wake_[1], "x", 1);
  thread_.join();
  CloseAll();
  for (const int fd : {listener_, wake_[0], wake_[1]}) close(fd);
}

void TcpRelay::Cut() {
  // Returns without waiting: the relay's thread closes the pairs at the top of its next pass.
  cut_ = true;
  [[maybe_unused]] const ssize_t n = write(wake_[1], "x", 1);
}

void TcpRelay::Mend() {
  cut_ = false;
}

void TcpRelay::CloseAll() {
  for (const Pair& pair : pairs_) {
    close(pair.client);
    close(pair.server);
  }
  pairs_.clear();
}

void TcpRelay::Accept() {
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // Cut: the connection is made and closed at once, as by a link that drops.
  const int server = cut_ ? -1 : socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(to_port_);
  if (server < 0 ||
      connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(client);
    if (server >= 0) close(server);
    return;
  }
  pairs_.push_back({client, server});
}

void TcpRelay::Run() {
  while (!stop_) {
    if (cut_) CloseAll();
    // Slots 0 and 1 are the pipe and the listener; pair i has its client at 2 + 2i and its server
    // at 3 + 2i.
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    {
      for (const Pair& pair : pairs_) {
        fds.push_back({pair.client, POLLIN, 0});
        fds.push_back({pair.server, POLLIN, 0});
      }
    }
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    if (fds[0].revents != 0) {
      char drained[16];
      [[maybe_unused]] const ssize_t n = read(wake_[0], drained, sizeof drained);
    }
    {
      std::vector<Pair> kept;
      for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const short from_client = fds[2 + 2 * i].revents;
        const short from_server = fds[3 + 2 * i].revents;
        const Pair& pair = pairs_[i];
        // The end of either direction closes both sockets of the pair.
        const bool open = (from_client == 0 || Forward(pair.client, pair.server)) &&
                          (from_server == 0 || Forward(pair.server, pair.client));
        if (open) {
          kept.push_back(pair);
        } else {
          close(pair.client);
          close(pair.server);
        }
      }
      pairs_ = std::move(kept);
    }
    // Accept comes last because it appends to pairs_: a pair added before the loop above would
    // have no slot in fds.
    if (fds[1].revents != 0) Accept();
  }
}

}  // namespace support
