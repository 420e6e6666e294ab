// Key texts and the key buffer.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "console/cp437.hpp"

namespace console {

// A key text: one character, or CharOf(0) followed by the PC scan code.
namespace key {
inline const Text kEnter = "\x0d";
inline const Text kEsc = "\x1b";
inline const Text kBackspace = "\x08";
inline const Text kTab = "\x09";
inline const Text kSpace = " ";
inline Text Extended(char scan_code) {
  return Text{'\0', scan_code};
}
inline const Text kUp = Extended('H');
inline const Text kDown = Extended('P');
inline const Text kLeft = Extended('K');
inline const Text kRight = Extended('M');
inline const Text kHome = Extended('G');
inline const Text kEnd = Extended('O');
inline const Text kPgUp = Extended('I');
inline const Text kPgDn = Extended('Q');
inline const Text kIns = Extended('R');
inline const Text kDel = Extended('S');
// F1..F10 are scan codes 59..68.
inline Text F(int n) {
  return Extended(static_cast<char>(58 + n));
}
}  // namespace key

// Keys typed and not yet read, oldest first. Bounded like the PC keyboard's
// buffer of 15 keys: a flood of input neither grows memory nor leaves a
// long queue of refused keys (each with its beep) before the next key counts.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  void Push(Text key) {
    if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
  }
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }
  Text Pop() {
    Text key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void Clear() { keys_.clear(); }

 private:
  std::deque<Text> keys_;
};

}  // namespace console
