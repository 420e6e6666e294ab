// What a room keeps in JetStream so that another referee can take it up
// when its own is lost or stopped: its seats, its game at the last turn's
// start, the seq its screen messages reached, and who plays it. Pure: text
// in, text out, checked at the door like the room's messages.
//
// One value a room, in the bucket kStateBucket under the room's name, as
// lines of words (readable with `nats kv get kamerstand NAME`):
//   kamerstand 1                      the format's version, first
//   eigenaar HOST/PID                 who plays it (the lease's owner)
//   vrij 0|1                          1: handed over, any referee takes it now
//   woorden 3f9a1c2e                  the fingerprint of the words it plays
//   seq N                             of its last screen message
//   zit S TOKEN 0|1                   seat S (1..4), its token (32 hex digits),
//                                     1 when its player was here
//   kijker TOKEN                      a watcher (at most kMaxWatchers)
//   spel CODE SPELERS BEURT SPELER RONDE   the game in play, at the start of
//                                     turn BEURT (past the last: its results)
//   punten P SCORE N1 N2 ...          player P's score and the points of
//                                     each of its turns so far, one line
//                                     for each player of the game
// Seat 1 is always there; the lines come in this order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/room/room_messages.hpp"
#include "game/game.hpp"
#include "game/game_code.hpp"
#include "room/seats.hpp"

namespace room {

inline constexpr char kStateBucket[] = "kamerstand";
// The most bytes a state may take: four seats, every watcher, a whole game.
inline constexpr std::size_t kMaxStateBytes = 4096;
// The owner puts its room's state again this often: a state not put again
// for kLeaseLapse is a room whose referee is lost, and another takes it up,
// about 2 s after the loss (1.3 to 2.5 s).
inline constexpr console::Nanos kLeaseRenewal = 1s;
inline constexpr console::Nanos kLeaseLapse = 2s;

// A game of a code, at a turn's start.
struct KeptGame {
  game::GameCode code;
  game::TurnStart at;
  friend bool operator==(const KeptGame&, const KeptGame&) = default;
};

struct RoomState {
  std::string owner;  // no blanks
  bool free = false;
  std::string words;  // eight hex digits
  std::uint32_t seq = 0;
  KeptSeats seats{};
  std::vector<console::room::Token> watchers;
  std::optional<KeptGame> game;  // none at the menu
  friend bool operator==(const RoomState&, const RoomState&) = default;
};

std::string EncodeState(const RoomState& state);
console::room::Decoded<RoomState> DecodeState(std::string_view text);

// The fingerprint of the built-in words, as the share line names an own
// list's: a room is taken up only by a referee that plays the same words.
std::string BuiltInWords();

}  // namespace room
