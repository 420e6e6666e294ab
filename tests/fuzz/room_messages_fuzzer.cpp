// Feeds the room's decoders any bytes. It stops the run (libFuzzer then
// keeps the input) when a decoder
//  - gives a message and a refusal at once, or neither;
//  - gives a message that does not encode back to the very bytes read (every
//    field is checked, so nothing is taken that is not said exactly);
//  - lets through a key text the console does not allow, a cursor off the
//    screen, or cells past its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/room/room_messages.hpp"

namespace console::room {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "room messages: %s\n", what);
  std::abort();
}

template <typename Message>
void CheckRoundTrip(std::string_view bytes, const Decoded<Message>& decoded) {
  if (decoded.message.has_value() == !decoded.refusal.empty())
    Fail("a message and a refusal at once, or neither");
  if (decoded.message && Encode(*decoded.message) != bytes)
    Fail("a message that encodes to other bytes");
}

void CheckScreen(const ScreenMessage& message) {
  const auto* frame = std::get_if<FrameMessage>(&message);
  if (frame == nullptr) return;
  if (frame->cursor.row < 1 || frame->cursor.row > kRows || frame->cursor.col < 1 ||
      frame->cursor.col > kCols)
    Fail("a cursor off the screen");
  for (const CellRun& run : frame->runs) {
    if (run.first < 0 || run.first + static_cast<int>(run.cells.size()) > kCellCount)
      Fail("cells past the screen's end");
  }
}

}  // namespace
}  // namespace console::room

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console::room;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto screen = DecodeScreen(bytes);
  CheckRoundTrip(bytes, screen);
  if (screen.message) CheckScreen(*screen.message);
  const auto seat = DecodeSeat(bytes);
  CheckRoundTrip(bytes, seat);
  if (seat.message) {
    for (const console::Text& key : seat.message->keys) {
      const bool character = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
      if (!character && !extended) Fail("a key text the console does not allow");
    }
  }
  CheckRoundTrip(bytes, DecodeJoin(bytes));
  CheckRoundTrip(bytes, DecodeOpen(bytes));
  CheckRoundTrip(bytes, DecodeReply(bytes));
  return 0;
}
