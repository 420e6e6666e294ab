/*
 * Checks the byte form of everything a room and its seats say to each other: each message is
 * encoded, decoded and compared with the original, and damaged bytes must give no message. TokenOf
 * and SomeFrame supply known values, and the malformed cases overwrite single bytes of those
 * encodings by position, so a change to the byte layout or to SomeFrame moves the offsets they
 * use. The last two tests leave the encoding aside: one covers the masking of tokens, the other
 * the runs of cells that carry a screen change.
 */
#include "console/room/room_messages.hpp"

#include "console/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::room {
namespace {

// The bytes count up from `first`, so tokens with different starts differ in each byte, and a
// decoder that swapped two tokens or shifted one by a byte would be caught. The cast wraps past
// 255.
Token TokenOf(std::uint8_t first) {
  Token token{};
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(first + i);
  return token;
}

// The second run starts at 1998 and holds two cells, so it ends exactly on the last cell of the
// 2000: the furthest a run may reach. The malformed cases patch this frame by offset.
FrameMessage SomeFrame() {
  return {7,
          false,
          {18, 33, true},
          {{0, {{'A', 0x1f}, {'B', 0x9e}}}, {1998, {{0xdb, 0x07}, {' ', 0}}}}};
}

// Every message goes through the bytes and comes back equal.
TEST(RoomMessages, EveryScreenMessageComesBackAsSent) {
  // The rows include the edges that must still pass: a frame without runs, a tone with a 32-bit
  // field at its maximum, four seats, and 255 in the last field of a seating. The ping carries the
  // same number as the message before it.
  const std::vector<ScreenMessage> messages = {
      SomeFrame(),
      FrameMessage{1, true, {1, 1, false}, {}},
      ToneMessage{8, 1500, 3, 22},
      ToneMessage{9, 30000, 0xffffffff, 1},
      SilenceMessage{10},
      ShareMessage{11, "Lettervloed 7QK2-9MXA: 12 (3 0 9)"},
      EndMessage{12, "de kamer is gesloten"},
      PingMessage{12},
      SeatingMessage{13, {SeatState::kHere, SeatState::kAway, SeatState::kFree}, 2},
      SeatingMessage{
          14, {SeatState::kHere, SeatState::kHere, SeatState::kHere, SeatState::kAway}, 255},
  };
  for (const ScreenMessage& message : messages) {
    const Decoded<ScreenMessage> back = DecodeScreen(Encode(message));
    // ASSERT and not EXPECT, because the next line dereferences the optional; on failure the
    // decoder's own reason is printed.
    ASSERT_TRUE(back.message) << back.refusal;
    EXPECT_EQ(*back.message, message);
    EXPECT_EQ(SeqOf(*back.message), SeqOf(message));
  }
}

TEST(RoomMessages, SeatsRequestsAndRepliesComeBackAsSent) {
  const std::vector<SeatMessage> seats = {
      {SeatKind::kKeys, TokenOf(1), {"A", key::kEsc, key::kUp, " "}},
      {SeatKind::kHeartbeat, TokenOf(2), {}},
      {SeatKind::kLeave, TokenOf(3), {}},
  };
  for (const SeatMessage& message : seats) EXPECT_EQ(DecodeSeat(Encode(message)).message, message);
  // Both forms of the join request are needed, since the second token is optional: one without it,
  // and one whose two tokens differ so they can't be mixed up.
  for (const JoinRequest& message :
       {JoinRequest{TokenOf(7), std::nullopt}, JoinRequest{TokenOf(8), TokenOf(9)}}) {
    EXPECT_EQ(DecodeJoin(Encode(message)).message, message);
  }
  EXPECT_EQ(DecodeOpen(Encode(OpenRequest{TokenOf(10)})).message, OpenRequest{TokenOf(10)});
  // Each alternative is wrapped in Reply, so that the braces hold a single type to loop over. Seat
  // 0 is included because it is a valid seat, not a missing one.
  for (const Reply& reply :
       {Reply(Opened{"7QK2-9MXA-4TRE", TokenOf(4)}), Reply(Seated{2, TokenOf(5)}),
        Reply(Seated{0, TokenOf(6)}), Reply(Refused{"de kamer is vol"})}) {
    EXPECT_EQ(DecodeReply(Encode(reply)).message, reply);
  }
}

// Bytes that are no message of ours, each refused with its reason.
TEST(RoomMessages, MalformedBytesAreRefused) {
  const std::string frame = Encode(ScreenMessage(SomeFrame()));
  const std::string keys = Encode(SeatMessage{SeatKind::kKeys, TokenOf(1), {"A"}});
  // Takes the bytes by value, so the shared frame and keys stay whole for the other rows and calls
  // can be nested to change two bytes. `at` must lie inside the string.
  const auto with = [](std::string bytes, std::size_t at, char byte) {
    bytes[at] = byte;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool screen;  // else a seat's message
  };
  // Numbers go high byte first. In the frame, bytes 20 and 21 hold the second run's start, 1998 or
  // 0x07ce; with 0x08 in byte 20 it becomes 0x08ce, 2254, past the 2000 cells. In a keys message
  // the token fills bytes 2 to 17, then come the count at 18, the first key's length at 19 and its
  // text from 20. The row of 17 keys has 34 bytes for 17 keys of one byte, each with its length,
  // so only the count is at fault.
  const std::vector<Case> cases = {
      {"nothing", "", true},
      {"the version alone", "\x01", false},
      {"another version", with(frame, 0, 2), true},
      {"an unknown kind", with(frame, 1, 'Z'), true},
      {"a frame cut short", frame.substr(0, frame.size() - 1), true},
      {"a frame with a byte more", frame + "x", true},
      {"a cursor row 0", with(frame, 7, 0), true},
      {"a cursor column 81", with(frame, 8, 81), true},
      {"visible neither 0 nor 1", with(frame, 9, 2), true},
      {"a run past the screen", with(frame, 20, 0x08), true},
      {"runs going back", with(with(frame, 20, 0), 21, 0), true},
      {"more runs than bytes", with(frame, 11, 0x7f), true},
      {"a tone of 0 Hz", Encode(ScreenMessage(ToneMessage{1, 0, 0, 1})), true},
      {"a seating of no seats", Encode(ScreenMessage(SeatingMessage{1, {}, 0})), true},
      {"a seating of five seats",
       Encode(ScreenMessage(SeatingMessage{1, std::vector(5, SeatState::kHere), 0})), true},
      {"a seat neither free, here nor away",
       with(Encode(ScreenMessage(SeatingMessage{1, {SeatState::kHere}, 0})), 7, 3), true},
      {"a seating without its watchers",
       Encode(ScreenMessage(SeatingMessage{1, {SeatState::kHere}, 0})).substr(0, 8), true},
      {"keys without a token", std::string("\x01K\x01\x01", 4), false},
      {"no keys", Encode(SeatMessage{SeatKind::kKeys, TokenOf(1), {}}), false},
      {"a key of three bytes", with(keys, 19, 3) + "BC", false},
      {"a key of a NUL alone", with(keys, 20, '\0'), false},
      {"17 keys",
       Encode(SeatMessage{SeatKind::kKeys, TokenOf(1), {}}).substr(0, 18) + "\x11" +
           std::string(34, '\x01'),
       false},
      {"a heartbeat with a byte more",
       Encode(SeatMessage{SeatKind::kHeartbeat, TokenOf(1), {}}) + "x", false},
      {"a seat's message too long", keys + std::string(kMaxClientBytes, 'x'), false},
  };
  for (const Case& c : cases) {
    // The two directions have decoders of their own, and each must give a reason along with the
    // missing message.
    if (c.screen) {
      const Decoded<ScreenMessage> decoded = DecodeScreen(c.bytes);
      EXPECT_FALSE(decoded.message) << c.what;
      EXPECT_FALSE(decoded.refusal.empty()) << c.what;
    } else {
      const Decoded<SeatMessage> decoded = DecodeSeat(c.bytes);
      EXPECT_FALSE(decoded.message) << c.what;
      EXPECT_FALSE(decoded.refusal.empty()) << c.what;
    }
  }
  const std::string join = Encode(JoinRequest{TokenOf(1), TokenOf(2)});
  // Cut in the pad, and in the kept token.
  for (const std::size_t cut : {10u, 17u, 30u}) {
    EXPECT_FALSE(DecodeJoin(join.substr(0, cut)).message) << cut;
  }
  // An open request is 18 bytes, two before the pad and 16 in it, so 17 bytes cut the pad one
  // short.
  EXPECT_FALSE(DecodeOpen(Encode(OpenRequest{}).substr(0, 17)).message);
  EXPECT_FALSE(DecodeOpen(Encode(OpenRequest{}) + "x").message);
  EXPECT_FALSE(DecodeJoin(std::string(kMaxClientBytes + 1, '\x01')).message);
  // Encode writes a seat number as it gets it; the range is checked on decoding, where seat 5 is
  // refused and seat 2 passed above.
  EXPECT_FALSE(DecodeReply(Encode(Reply(Seated{5, TokenOf(1)}))).message);
}

// A reply's token XOR the request's pad: the pad takes it back, and without
// the pad the bytes seen are not the token.
TEST(RoomMessages, APadMasksAndUnmasksAToken) {
  const Token token = TokenOf(40);
  const Token pad = TokenOf(200);
  const Token masked = Masked(token, pad);
  EXPECT_EQ(Masked(masked, pad), token);
  // Holds only while no pad byte is 0, since XOR with 0 changes nothing. The pad runs from 200 to
  // 215, so a start that wraps through 0 would fail here.
  for (std::size_t i = 0; i < token.size(); ++i) EXPECT_NE(masked[i], token[i]) << i;
  EXPECT_EQ(masked[0], 40 ^ 200);
}

// The runs of a change carry exactly the cells that differ, with short
// gaps of unchanged cells joined in; applied, they make the new screen.
TEST(RoomMessages, ChangedRunsRebuildTheScreen) {
  ScreenCells before{};
  ScreenCells after = before;
  after[5] = {'a', 0x1e};
  after[7] = {'b', 0x1e};  // two cells apart: one run of 3
  after[100] = {'c', 0x07};
  after[kCellCount - 1] = {'d', 0x8f};
  // Cells 5 and 7 changed and 6 did not, yet one run of three carries them all. Cell 100 and the
  // last cell, 1999, lie too far apart to join and get a run each.
  const std::vector<CellRun> runs = ChangedRuns(&before, after);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 5);
  EXPECT_EQ(runs[0].cells.size(), 3u);
  EXPECT_EQ(runs[1].first, 100);
  EXPECT_EQ(runs[2].first, kCellCount - 1);
  // ApplyRuns writes into the screen it is given, so it must start from the same screen the runs
  // were made against.
  ScreenCells rebuilt = before;
  ApplyRuns(runs, rebuilt);
  EXPECT_EQ(rebuilt, after);
  EXPECT_TRUE(ChangedRuns(&after, after).empty());
  // Without a screen to compare with, every cell counts as changed: one run of the whole screen.
  const std::vector<CellRun> whole = ChangedRuns(nullptr, after);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].cells.size(), static_cast<std::size_t>(kCellCount));
}

}  // namespace
}  // namespace console::room
