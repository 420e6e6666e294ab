// Bytes the page hands the program: it asks for room first, fills it, and
// passes it with its length to the call it is for, which takes it back. A
// length beyond the room, or an address that is no room handed out, is
// refused: the program never reads past what the page wrote.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>

namespace web {

class HandedBytes {
 public:
  // Rooms asked for and not taken back: the oldest goes beyond these, so a
  // page that dropped one leaks nothing for long.
  static constexpr std::size_t kMaxRooms = 4;

  // Room for `bytes` bytes; null for a negative size.
  char* Room(int bytes);
  // The first `length` bytes of the room at `at`, which is taken back; none
  // where `at` is no room handed out or `length` lies beyond it.
  std::optional<std::string> Take(const char* at, int length);

 private:
  std::list<std::string> rooms_;
};

}  // namespace web
