// What a key decoder makes of a terminal's bytes, as the decoder's tests and
// the key table read it.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"

namespace console {

// The Esc delay of the tests' decoders.
inline constexpr Nanos kTestEscDelay = std::chrono::milliseconds(25);

// The keys in `buffer`, oldest first; the buffer is left empty.
inline std::vector<Text> Take(KeyBuffer& buffer) {
  std::vector<Text> keys;
  while (!buffer.Empty()) keys.push_back(buffer.Pop());
  return keys;
}

// Keys from `bytes` arriving at once, with the wait declared over long after.
inline std::vector<Text> Decode(KeyDecoder& decoder, std::string_view bytes) {
  KeyBuffer buffer;
  decoder.Push(bytes, Nanos(0), buffer);
  decoder.WaitOver(std::chrono::seconds(1), buffer);
  return Take(buffer);
}
inline std::vector<Text> Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8, kTestEscDelay);
  return Decode(decoder, bytes);
}

}  // namespace console
