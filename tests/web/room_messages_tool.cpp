// The room's messages as the program writes and reads them, for the page's
// codec's test (tests/web/room_messages.test.js):
//   room_messages_tool written      a line "HEX JSON" for each message of a table
//   room_messages_tool read HEX...  a JSON line for each seat, join or open
//                                   message given, or its refusal
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "console/room/room_messages.hpp"

namespace {

using namespace console::room;

// The casts matter where char is signed: 0xb0 would be negative and index before the table. As
// unsigned it splits into 11 and 0, giving "b0".
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// Takes two digits at a time, so "4a0" gives the single byte 0x4a and the odd last digit is
// dropped. A pair that does not start as a number makes stoi throw.
std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Consecutive values make a byte out of place visible: TokenFrom(16) is 16, 17 and so on up to 31,
// the list spelled out in Written.
Token TokenFrom(int first) {
  Token token{};
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(first + i);
  return token;
}

// The JSON is written by hand beside each message, not derived from the bytes, so the two sides of
// the comparison stay independent. A change to a message here needs the same change in its JSON.
void Line(const std::string& bytes, const std::string& json) {
  std::printf("%s %s\n", Hex(bytes).c_str(), json.c_str());
}

int Written() {
  // The sequence number 70000 does not fit in 16 bits. The second run starts at 1998, so its two
  // cells are the last of the 2000 on an 80 x 25 screen. In the JSON each cell becomes two
  // numbers, code then attribute: 'L' with 0x9e is 76,158.
  FrameMessage frame{70000, false, {3, 80, true}, {}};
  frame.runs.push_back({0, {{0xb0, 0x1f}, {'L', 0x9e}}});
  frame.runs.push_back({1998, {{0xdb, 0x07}, {' ', 0x70}}});
  Line(Encode(ScreenMessage{frame}),
       R"({"kind":"F","seq":70000,"all":false,"row":3,"col":80,"visible":true,)"
       R"("runs":[{"first":0,"cells":[176,31,76,158]},{"first":1998,"cells":[219,7,32,112]}]})");
  Line(Encode(ScreenMessage{FrameMessage{1, true, {25, 1, false}, {}}}),
       R"({"kind":"F","seq":1,"all":true,"row":25,"col":1,"visible":false,"runs":[]})");
  Line(Encode(ScreenMessage{ToneMessage{5, 880, 64, 4096}}),
       R"({"kind":"T","seq":5,"frequency":880,"delay":64,"length":4096})");
  // The largest 32-bit unsigned number, which a reader using signed 32-bit arithmetic would turn
  // into -1.
  Line(Encode(ScreenMessage{SilenceMessage{4294967295u}}), R"({"kind":"S","seq":4294967295})");
  Line(Encode(ScreenMessage{ShareMessage{9, "Lettervloed 7QK2-9MXA: 34 punten \xe2\x80\x94 é"}}),
       R"({"kind":"D","seq":9,"line":"Lettervloed 7QK2-9MXA: 34 punten — é"})");
  Line(Encode(ScreenMessage{EndMessage{10, "de kamer is gesloten"}}),
       R"({"kind":"E","seq":10,"why":"de kamer is gesloten"})");
  Line(Encode(ScreenMessage{PingMessage{11}}), R"({"kind":"P","seq":11})");
  // The JSON gives the states as numbers: here is 1, away is 2 and free is 0.
  Line(Encode(ScreenMessage{
           SeatingMessage{12, {SeatState::kHere, SeatState::kAway, SeatState::kFree}, 2}}),
       R"({"kind":"W","seq":12,"seats":[1,2,0],"watchers":2})");
  Line(Encode(ScreenMessage{SeatingMessage{13, {SeatState::kAway}, 0}}),
       R"({"kind":"W","seq":13,"seats":[2],"watchers":0})");
  const std::string token = "[16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31]";
  Line(Encode(Reply{Opened{"7QK2-9MXA-4TRE", TokenFrom(16)}}),
       R"({"kind":"C","code":"7QK2-9MXA-4TRE","token":)" + token + "}");
  Line(Encode(Reply{Seated{3, TokenFrom(16)}}), R"({"kind":"A","seat":3,"token":)" + token + "}");
  Line(Encode(Reply{Refused{"de kamer is vol"}}), R"({"kind":"R","why":"de kamer is vol"})");
  return 0;
}

std::string TokenJson(const Token& token) {
  std::string json;
  for (const std::uint8_t byte : token) json += (json.empty() ? "[" : ",") + std::to_string(byte);
  return json + "]";
}

// Gives each key as a list of its byte values, so control bytes need no escaping: the keys "A" and
// "B" become [[65],[66]]. The size test finds out whether a key came before, as json already holds
// the opening bracket.
std::string KeysJson(const std::vector<console::Text>& keys) {
  std::string json = "[";
  for (const console::Text& key : keys) {
    std::string bytes;
    for (const char c : key) {
      bytes += (bytes.empty() ? "[" : ",") + std::to_string(static_cast<unsigned char>(c));
    }
    json += (json.size() > 1 ? "," : "") + bytes + "]";
  }
  return json + "]";
}

// The first of the three decoders that takes the bytes.
std::string Read(const std::string& bytes) {
  // The kind is printed from the decoded message, while the join and open branches below have a
  // fixed letter.
  if (const auto seat = DecodeSeat(bytes); seat.message) {
    return R"({"kind":")" + std::string(1, static_cast<char>(seat.message->kind)) +
           R"(","token":)" + TokenJson(seat.message->token) + R"(,"keys":)" +
           KeysJson(seat.message->keys) + "}";
  }
  // The kept token is optional and is printed as null when the message has none.
  if (const auto join = DecodeJoin(bytes); join.message) {
    return R"({"kind":"J","pad":)" + TokenJson(join.message->pad) + R"(,"kept":)" +
           (join.message->kept ? TokenJson(*join.message->kept) : std::string("null")) + "}";
  }
  if (const auto open = DecodeOpen(bytes); open.message) {
    return R"({"kind":"O","pad":)" + TokenJson(open.message->pad) + "}";
  }
  // When all three decoders refuse, the reason printed is the seat decoder's.
  return R"({"refused":")" + std::string(DecodeSeat(bytes).refusal) + "\"}";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  // "written" with further arguments falls through to the usage message and exit code 2.
  if (mode == "written" && argc == 2) return Written();
  if (mode != "read") {
    std::fputs("usage: room_messages_tool written | read HEX...\n", stderr);
    return 2;
  }
  // Prints one line per argument, in order, refusals included, so the caller can match answers to
  // inputs by position.
  for (int i = 2; i < argc; ++i) std::printf("%s\n", Read(Unhex(argv[i])).c_str());
  return 0;
}
