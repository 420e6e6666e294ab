// The messages of a room, as bytes on NATS. Small, versioned, big-endian (as
// a page's DataView reads by default), and checked at the door: a decoder
// takes bytes and gives a message or the reason it refused them. Pure: no
// connection, no clock.
//
// Every message starts with two bytes: the version (1) and its kind, an
// ASCII letter. CODE is the room's code without its hyphens (12 characters);
// TOKEN is a seat's 16 bytes; u8/u16/u32 are unsigned, big-endian.
//
//  subject              who sends  kind  after the two bytes
//  -------------------  ---------  ----  -----------------------------------------------
//  kamer.open           opener     'O'   PAD: a request; the reply is 'C' or 'R'
//    (reply)            referee    'C'   u8 n, the code as shown (n bytes), TOKEN of seat 1
//                                        XOR the request's PAD
//  kamer.CODE.meld      joiner     'J'   PAD, [TOKEN kept from before]: a request, 'A' or 'R'
//    (reply)            referee    'A'   u8 seat (0: a watcher), TOKEN XOR the request's PAD
//    (reply)            referee    'R'   u8 n, the refusal's text ("de kamer is vol")
//  kamer.CODE.zit       seat       'K'   TOKEN, u8 count (1..16), count x (u8 n (1..2), key text)
//                       seat       'H'   TOKEN: a heartbeat, every 2 s while joined
//                       seat       'L'   TOKEN: the seat is left (away at once)
//  kamer.CODE.scherm    referee    'F'   u32 seq, u8 flags (1: every cell), u8 cursor row
//                                        (1..25), u8 col (1..80), u8 visible (0/1), u16 runs,
//                                        runs x (u16 first cell (0..1999), u16 n, n x
//                                        (u8 code page 437 code, u8 attribute))
//                       referee    'T'   u32 seq, u32 frequency (Hz), u32 delay, u32 length
//                                        (in 32nds of a tick: from now, and how long)
//                       referee    'S'   u32 seq: silence at once, every tone forgotten
//                       referee    'D'   u32 seq, u16 n, the game's share line (UTF-8)
//                       referee    'E'   u32 seq, u8 n, why the room ended (UTF-8)
//                       referee    'P'   u32 seq of the last message: the referee lives
//                                        (once a second; a gap shows in it too)
//                       referee    'W'   u32 seq, u8 n seats in play (1..4), n x u8 (0: free,
//                                        1: here, 2: away), u8 watchers: who sits where, sent
//                                        when it changes
//  KV kamers, key CODE  referee    'F'   the whole screen (flags 1) at the seq it names
//  KV kamers, CODE.zit  referee    'W'   who sits where, the last sent
//  KV kamerstand, CODE  referee    text  the room's state, for another referee to take
//                                        the room up (room/room_state.hpp)
//
// PAD is 16 bytes from the requester's random source, fresh for each
// request: the reply goes to the requester's inbox, which other players may
// read, so the token in it is of use only to whoever holds the pad. Only
// the referee reads the requests.
//
// Cells are the in-memory screen's: each client blinks and shows its cursor
// by its own presentation. A client subscribes to the screen subject first,
// then reads the key-value entries, and applies the messages after its
// seq; a gap in the seqs sends it back to the entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/cp437.hpp"
#include "console/present.hpp"
#include "console/screen_cells.hpp"

namespace console::room {

inline constexpr std::uint8_t kVersion = 1;
// Any message from a client larger than this is refused unread.
inline constexpr std::size_t kMaxClientBytes = 128;
inline constexpr int kMaxKeysPerMessage = 16;
inline constexpr std::size_t kMaxTextBytes = 255;
inline constexpr std::size_t kMaxShareBytes = 1024;
inline constexpr int kSeats = 4;  // a seat for each of the game's players

using Bytes = std::string;
using Token = std::array<std::uint8_t, 16>;

// ---- From the referee --------------------------------------------------------
struct CellRun {
  int first = 0;  // CellIndex of its first cell
  std::vector<Cell> cells;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};
struct FrameMessage {
  std::uint32_t seq = 0;
  bool all = false;
  CursorPlace cursor;
  std::vector<CellRun> runs;
  friend bool operator==(const FrameMessage&, const FrameMessage&) = default;
};
struct ToneMessage {
  std::uint32_t seq = 0;
  std::uint32_t frequency_hz = 0;
  std::uint32_t delay_units = 0;
  std::uint32_t length_units = 0;
  friend bool operator==(const ToneMessage&, const ToneMessage&) = default;
};
struct SilenceMessage {
  std::uint32_t seq = 0;
  friend bool operator==(const SilenceMessage&, const SilenceMessage&) = default;
};
struct ShareMessage {
  std::uint32_t seq = 0;
  std::string line;
  friend bool operator==(const ShareMessage&, const ShareMessage&) = default;
};
struct EndMessage {
  std::uint32_t seq = 0;
  std::string why;
  friend bool operator==(const EndMessage&, const EndMessage&) = default;
};
struct PingMessage {
  std::uint32_t seq = 0;
  friend bool operator==(const PingMessage&, const PingMessage&) = default;
};
enum class SeatState : std::uint8_t { kFree = 0, kHere = 1, kAway = 2 };
struct SeatingMessage {
  std::uint32_t seq = 0;
  std::vector<SeatState> seats;  // seat 1 first, as many as are in play
  int watchers = 0;
  friend bool operator==(const SeatingMessage&, const SeatingMessage&) = default;
};
using ScreenMessage = std::variant<FrameMessage, ToneMessage, SilenceMessage, ShareMessage,
                                   EndMessage, PingMessage, SeatingMessage>;

// ---- From a seat -------------------------------------------------------------
enum class SeatKind : char { kKeys = 'K', kHeartbeat = 'H', kLeave = 'L' };
struct SeatMessage {
  SeatKind kind = SeatKind::kKeys;
  Token token{};
  std::vector<Text> keys;  // kKeys only
  friend bool operator==(const SeatMessage&, const SeatMessage&) = default;
};

// ---- Requests and their replies ----------------------------------------------
struct OpenRequest {
  Token pad{};  // the reply's token comes XOR this
  friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};
struct JoinRequest {
  Token pad{};
  std::optional<Token> kept;  // the token of a seat held before
  friend bool operator==(const JoinRequest&, const JoinRequest&) = default;
};
// In a reply the token is XOR the request's pad (Masked); unmasked by the
// requester.
struct Opened {
  std::string code;  // as shown: "7QK2-9MXA-4TRE"
  Token token{};
  friend bool operator==(const Opened&, const Opened&) = default;
};
struct Seated {
  int seat = 0;  // 1..4, or 0 for a watcher
  Token token{};
  friend bool operator==(const Seated&, const Seated&) = default;
};
struct Refused {
  std::string why;
  friend bool operator==(const Refused&, const Refused&) = default;
};
using Reply = std::variant<Opened, Seated, Refused>;

// What a decoder gives: the message, or why the bytes are none.
template <typename Message>
struct Decoded {
  std::optional<Message> message;
  std::string_view refusal;  // empty with a message
};

Bytes Encode(const ScreenMessage& message);
Bytes Encode(const SeatMessage& message);
Bytes Encode(const OpenRequest& message);
Bytes Encode(const JoinRequest& message);
Bytes Encode(const Reply& message);

Decoded<ScreenMessage> DecodeScreen(std::string_view bytes);
Decoded<SeatMessage> DecodeSeat(std::string_view bytes);
Decoded<OpenRequest> DecodeOpen(std::string_view bytes);
Decoded<JoinRequest> DecodeJoin(std::string_view bytes);
Decoded<Reply> DecodeReply(std::string_view bytes);

// `token` XOR `pad`: masks a reply's token, and unmasks it again.
Token Masked(const Token& token, const Token& pad);

// The sequence number of any screen message.
std::uint32_t SeqOf(const ScreenMessage& message);

// The cells of `runs` written into `cells`.
void ApplyRuns(const std::vector<CellRun>& runs, ScreenCells& cells);
// The runs of `cells` that differ from `before` (every cell as one run when
// `before` is null), joining runs apart by fewer than 3 unchanged cells, as
// a run's header costs 4 bytes.
std::vector<CellRun> ChangedRuns(const ScreenCells* before, const ScreenCells& cells);

}  // namespace console::room
