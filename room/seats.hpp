// The seats of one room and who holds them: the opener's seat 1, seats 2..4
// in the order players join, then watchers. A token names its holder; a
// holder not heard from for kAwayAfter is away until heard again, and keeps
// the seat: the same token takes it back. Pure: the time is passed in; the
// caller serializes the calls.
#pragma once

#include <array>
#include <chrono>
#include <vector>

#include "console/clock.hpp"
#include "console/room/room_messages.hpp"
#include "room/seat_rules.hpp"
#include "room/token_bucket.hpp"

namespace room {

using namespace std::chrono_literals;

inline constexpr console::Nanos kAwayAfter = 10s;
inline constexpr int kMaxWatchers = 32;
// Keys a seat may send: this many at once, and this many more each second.
inline constexpr int kKeyBurst = 20;
inline constexpr int kKeysPerSecond = 20;

inline constexpr char kRoomFull[] = "de kamer is vol";

// A seat's holder as kept for another referee to take the room up.
struct KeptSeat {
  console::room::Token token{};
  bool here = true;
  friend bool operator==(const KeptSeat&, const KeptSeat&) = default;
};
using KeptSeats = std::array<std::optional<KeptSeat>, game::kMaxPlayers + 1>;  // [1..4]

class Seats {
 public:
  Seats(const console::room::Token& opener, console::Nanos now);
  // A room's seats taken up as they were kept (seat 1 held): a holder that
  // was here is heard from now, one that was away stays away until heard.
  Seats(const KeptSeats& kept, const std::vector<console::room::Token>& watchers,
        console::Nanos now);

  // A seat for a joiner: the one its kept token holds, else the next free
  // one, else a watcher's place (`fresh` becomes its token), else a refusal.
  console::room::Reply Join(const console::room::JoinRequest& request,
                            const console::room::Token& fresh, console::Nanos now);

  // The seat `token` holds: 1..4, 0 for a watcher, -1 for none.
  int SeatOf(const console::room::Token& token) const;

  // The holder of `token` was heard from (a key or a heartbeat).
  void Heard(const console::room::Token& token, console::Nanos now);
  // It left: away at once, its seat kept for its token.
  void Leave(const console::room::Token& token);
  // How many of `count` keys of `seat` the rate lets through now.
  int Admit(int seat, int count, console::Nanos now);

  // Seats whose player is here now.
  SeatsHeld Held(console::Nanos now) const;
  // Who sits where now: the first `in_play` seats, free, here or away, and
  // how many watch (the watchers here, and the players here in seats beyond
  // those in play). Its seq is left to the channel.
  console::room::SeatingMessage Seating(int in_play, console::Nanos now) const;
  // The last time anyone was heard from.
  console::Nanos LastHeard() const { return last_heard_; }
  // The holders, to keep: the seats, and whether each is here now.
  KeptSeats Kept(console::Nanos now) const;
  std::vector<console::room::Token> Watchers() const;

 private:
  struct Holder {
    console::room::Token token{};
    console::Nanos heard{};
    bool left = false;
    bool Here(console::Nanos now) const { return !left && now - heard < kAwayAfter; }
  };
  std::array<std::optional<Holder>, game::kMaxPlayers + 1> seats_{};
  std::vector<TokenBucket> rates_ =
      std::vector<TokenBucket>(game::kMaxPlayers + 1, TokenBucket(kKeyBurst, kKeysPerSecond));
  std::vector<Holder> watchers_;
  console::Nanos last_heard_{};
};

}  // namespace room
