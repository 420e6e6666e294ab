/*
 * Tracks who holds each seat and who watches, and derives presence from the time a holder was last
 * heard from. Join hands out places, Heard and Leave change a holder's presence, and Held, Seating
 * and Kept compute their answers from the same holders at the time passed in. Nothing expires by
 * itself: a seat, once taken, stays with its token, while stale watchers are dropped only when a
 * joiner needs a watcher's place.
 */
#include "room/seats.hpp"

#include <algorithm>

namespace room {

using console::Nanos;
using console::room::SeatState;
using console::room::Token;

static_assert(console::room::kSeats == game::kMaxPlayers);

Seats::Seats(const Token& opener, Nanos now) : last_heard_(now) {
  seats_[1] = Holder{opener, now};
}

Seats::Seats(const KeptSeats& kept, const std::vector<Token>& watchers, Nanos now)
    : last_heard_(now) {
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    // An away holder is dated exactly kAwayAfter back. Here() asks for strictly less than that, so
    // the holder counts as away at once, and the first Heard brings it back.
    if (kept[seat])
      seats_[seat] = Holder{kept[seat]->token, kept[seat]->here ? now : now - kAwayAfter};
  }
  for (const Token& watcher : watchers) watchers_.push_back({watcher, now});
}

KeptSeats Seats::Kept(Nanos now) const {
  KeptSeats kept;
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    if (seats_[seat]) kept[seat] = KeptSeat{seats_[seat]->token, seats_[seat]->Here(now)};
  }
  return kept;
}

std::vector<Token> Seats::Watchers() const {
  std::vector<Token> tokens;
  for (const Holder& watcher : watchers_) tokens.push_back(watcher.token);
  return tokens;
}

console::room::Reply Seats::Join(const console::room::JoinRequest& request, const Token& fresh,
                                 Nanos now) {
  if (request.kept) {
    const int seat = SeatOf(*request.kept);
    // Zero counts as found too: a watcher that joins again keeps its watcher's place and is not
    // moved to a seat that has since come free.
    if (seat >= 0) {
      Heard(*request.kept, now);
      return console::room::Seated{seat, *request.kept};
    }
  }
  for (int seat = 2; seat <= game::kMaxPlayers; ++seat) {
    // Tests whether the seat has a holder, not whether that holder is here, so an away player's
    // seat is not given to a newcomer.
    if (!seats_[seat]) {
      seats_[seat] = Holder{fresh, now};
      last_heard_ = now;
      return console::room::Seated{seat, fresh};
    }
  }
  // A watcher long gone makes room.
  std::erase_if(watchers_, [&](const Holder& w) { return !w.Here(now); });
  if (static_cast<int>(watchers_.size()) >= kMaxWatchers) return console::room::Refused{kRoomFull};
  watchers_.push_back({fresh, now});
  return console::room::Seated{0, fresh};
}

int Seats::SeatOf(const Token& token) const {
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    if (seats_[seat] && seats_[seat]->token == token) return seat;
  }
  const bool watches = std::any_of(watchers_.begin(), watchers_.end(),
                                   [&](const Holder& w) { return w.token == token; });
  return watches ? 0 : -1;
}

void Seats::Heard(const Token& token, Nanos now) {
  const auto hear = [&](Holder& holder) {
    if (holder.token != token) return false;
    holder.heard = now;
    // Undoes an earlier Leave; without this a player who left and came back would stay away
    // however often it is heard.
    holder.left = false;
    last_heard_ = now;
    return true;
  };
  for (std::optional<Holder>& seat : seats_) {
    if (seat && hear(*seat)) return;
  }
  for (Holder& watcher : watchers_) {
    if (hear(watcher)) return;
  }
}

void Seats::Leave(const Token& token) {
  for (std::optional<Holder>& seat : seats_) {
    // The holder stays in its seat, so SeatOf still finds the token. A watcher is erased instead,
    // and its token then yields -1.
    if (seat && seat->token == token) seat->left = true;
  }
  std::erase_if(watchers_, [&](const Holder& w) { return w.token == token; });
}

int Seats::Admit(int seat, int count, Nanos now) {
  // A watcher's seat 0 and the -1 of an unknown token get no keys, and neither reaches the index
  // into rates_.
  if (seat < 1 || seat > game::kMaxPlayers) return 0;
  return rates_[seat].Take(count, now);
}

SeatsHeld Seats::Held(Nanos now) const {
  SeatsHeld held{};
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    held[seat] = seats_[seat] && seats_[seat]->Here(now);
  }
  return held;
}

console::room::SeatingMessage Seats::Seating(int in_play, Nanos now) const {
  console::room::SeatingMessage seating;
  for (int seat = 1; seat <= game::kMaxPlayers; ++seat) {
    const bool here = seats_[seat] && seats_[seat]->Here(now);
    // With in_play 2, seat 1 here, seat 2 free and seat 3 here, the message lists here and free,
    // and counts seat 3's player as one watcher.
    if (seat > in_play) {
      seating.watchers += here ? 1 : 0;
    } else {
      seating.seats.push_back(!seats_[seat] ? SeatState::kFree
                              : here        ? SeatState::kHere
                                            : SeatState::kAway);
    }
  }
  seating.watchers += static_cast<int>(std::count_if(watchers_.begin(), watchers_.end(),
                                                     [&](const Holder& w) { return w.Here(now); }));
  return seating;
}

}  // namespace room
