// A nats-server of a test's or a benchmark's own: on loopback, on a port
// nobody listens on, with JetStream in a folder given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace support {

// A port nobody listens on now, on loopback.
int FreePort();
// Debian's nats-server, or empty when it is not installed.
std::string NatsServerPath();

// Starts nats-server on 127.0.0.1:`port` with JetStream in `store` and its
// log in `store`.log, then `extra` arguments (such as "-c", a configuration
// file).
std::unique_ptr<ChildProcess> StartNatsServer(int port, const std::string& store,
                                              const std::vector<std::string>& extra = {});

}  // namespace support
