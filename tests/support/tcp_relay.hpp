// A TCP relay on loopback between a client and a server, for the tests of
// a link that goes down: it forwards both ways until Cut, which closes
// every connection through it and turns away new ones until Mend.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace support {

class TcpRelay {
 public:
  // Listens on a free port of 127.0.0.1 and forwards to 127.0.0.1:`to_port`.
  explicit TcpRelay(int to_port);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int Port() const { return port_; }
  void Cut();
  void Mend();

 private:
  struct Pair {
    int client = -1;
    int server = -1;
  };
  // One thread polls the listener and every pair; it ends with the relay.
  void Run();
  void Accept();
  void CloseAll();

  int to_port_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};  // a pipe that stops the relay's poll
  std::atomic<bool> cut_ = false;
  std::atomic<bool> stop_ = false;
  std::vector<Pair> pairs_;  // the relay's thread's
  std::thread thread_;
};

}  // namespace support
