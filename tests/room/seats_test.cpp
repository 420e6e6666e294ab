#include "room/seats.hpp"

#include <gtest/gtest.h>

namespace room {
namespace {

using console::Nanos;
using console::room::JoinRequest;
using console::room::Refused;
using console::room::Reply;
using console::room::Seated;
using console::room::SeatingMessage;
using console::room::SeatState;
using console::room::Token;

Token T(std::uint8_t n) {
  Token token{};
  token.fill(n);
  return token;
}

int SeatIn(const Reply& reply) {
  const auto* seated = std::get_if<Seated>(&reply);
  return seated ? seated->seat : -1;
}

// Joiners take seats 2, 3, 4 in order, then watch; a kept token takes its
// seat back; past the watchers' bound the room is full.
TEST(Seats, JoinersSitInOrderThenWatchUntilTheRoomIsFull) {
  Seats seats(T(1), Nanos(0));
  EXPECT_EQ(SeatIn(seats.Join({}, T(2), Nanos(0))), 2);
  EXPECT_EQ(SeatIn(seats.Join({}, T(3), Nanos(0))), 3);
  EXPECT_EQ(SeatIn(seats.Join({}, T(4), Nanos(0))), 4);
  for (int w = 0; w < kMaxWatchers; ++w) {
    EXPECT_EQ(SeatIn(seats.Join({}, T(static_cast<std::uint8_t>(10 + w)), Nanos(0))), 0);
  }
  const Reply full = seats.Join({}, T(200), Nanos(0));
  ASSERT_TRUE(std::holds_alternative<Refused>(full));
  EXPECT_EQ(std::get<Refused>(full).why, kRoomFull);
  // Back with its token, seat 3 is seat 3 again, full or not.
  EXPECT_EQ(SeatIn(seats.Join(JoinRequest{T(77), T(3)}, T(201), Nanos(0))), 3);
  // A token the room never gave takes nothing it names.
  EXPECT_EQ(seats.SeatOf(T(99)), -1);
  EXPECT_EQ(seats.SeatOf(T(1)), 1);
  // Watchers not heard from make room for new ones.
  EXPECT_EQ(SeatIn(seats.Join({}, T(202), kAwayAfter)), 0);
}

TEST(Seats, ASeatIsHeldWhileHeardFromAndNotLeft) {
  Seats seats(T(1), Nanos(0));
  seats.Join({}, T(2), Nanos(0));
  const Nanos later = kAwayAfter - Nanos(1);
  EXPECT_EQ(seats.Held(later), (SeatsHeld{false, true, true, false, false}));
  EXPECT_EQ(seats.Held(kAwayAfter), (SeatsHeld{false, false, false, false, false}));
  seats.Heard(T(2), kAwayAfter);
  EXPECT_EQ(seats.Held(kAwayAfter), (SeatsHeld{false, false, true, false, false}));
  seats.Leave(T(2));
  EXPECT_FALSE(seats.Held(kAwayAfter)[2]);
  EXPECT_EQ(seats.SeatOf(T(2)), 2);  // kept for its token
  seats.Heard(T(2), kAwayAfter);
  EXPECT_TRUE(seats.Held(kAwayAfter)[2]);
}

// Who sits where: free, here or away in the seats in play; watchers here,
// and players here beyond the seats in play, watch.
TEST(Seats, TheSeatingTellsFreeHereAndAwaySeatsAndWatchers) {
  constexpr auto kFree = SeatState::kFree;
  constexpr auto kHere = SeatState::kHere;
  constexpr auto kAway = SeatState::kAway;
  const auto seating = [](std::vector<SeatState> seats, int watchers) {
    return SeatingMessage{0, std::move(seats), watchers};
  };
  Seats seats(T(1), Nanos(0));
  EXPECT_EQ(seats.Seating(4, Nanos(0)), seating({kHere, kFree, kFree, kFree}, 0));
  seats.Join({}, T(2), Nanos(0));
  seats.Join({}, T(3), Nanos(0));
  seats.Join({}, T(4), Nanos(0));
  seats.Join({}, T(5), Nanos(0));
  seats.Join({}, T(6), Nanos(0));
  EXPECT_EQ(seats.Seating(4, Nanos(0)), seating({kHere, kHere, kHere, kHere}, 2));
  EXPECT_EQ(seats.Seating(2, Nanos(0)), seating({kHere, kHere}, 4));
  // Seat 3 leaves, seat 2 and a watcher are heard from: the rest go quiet.
  seats.Leave(T(3));
  const Nanos later = kAwayAfter + Nanos(1);
  seats.Heard(T(2), later);
  seats.Heard(T(5), later);
  EXPECT_EQ(seats.Seating(3, later), seating({kAway, kHere, kAway}, 1));
  EXPECT_EQ(seats.Seating(1, later), seating({kAway}, 2));
  // Back with its token: here again.
  seats.Join(JoinRequest{T(9), T(3)}, T(200), later);
  EXPECT_EQ(seats.Seating(3, later), seating({kAway, kHere, kHere}, 1));
}

// The seats kept for another referee and taken up there: the same tokens
// hold the same seats, here or away as they were, and the watchers watch.
TEST(Seats, AreTakenUpAsTheyWereKept) {
  Seats seats(T(1), Nanos(0));
  seats.Join({}, T(2), Nanos(0));
  seats.Join({}, T(3), Nanos(0));
  seats.Join({}, T(4), Nanos(0));
  seats.Join({}, T(5), Nanos(0));
  seats.Heard(T(1), kAwayAfter);
  seats.Heard(T(3), kAwayAfter);
  const KeptSeats kept = seats.Kept(kAwayAfter);
  EXPECT_EQ(kept[1], (KeptSeat{T(1), true}));
  EXPECT_EQ(kept[2], (KeptSeat{T(2), false}));
  EXPECT_EQ(kept[4], (KeptSeat{T(4), false}));
  EXPECT_EQ(seats.Watchers(), std::vector<Token>{T(5)});
  const Nanos later = std::chrono::hours(1);
  const Seats taken(kept, seats.Watchers(), later);
  EXPECT_EQ(taken.Held(later), (SeatsHeld{false, true, false, true, false}));
  for (const int n : {1, 2, 3, 4}) EXPECT_EQ(taken.SeatOf(T(static_cast<std::uint8_t>(n))), n);
  EXPECT_EQ(taken.SeatOf(T(5)), 0);
  EXPECT_EQ(taken.LastHeard(), later) << "the idle time starts again";
}

// A burst of keys, then the rate a second; a flood gets no further.
TEST(Seats, KeysAreLetThroughAtTheirRate) {
  Seats seats(T(1), Nanos(0));
  const Nanos t0 = std::chrono::seconds(100);
  EXPECT_EQ(seats.Admit(1, 10000, t0), kKeyBurst);
  EXPECT_EQ(seats.Admit(1, 10000, t0), 0);
  EXPECT_EQ(seats.Admit(1, 10000, t0 + std::chrono::milliseconds(500)), kKeysPerSecond / 2);
  EXPECT_EQ(seats.Admit(2, 3, t0), 3);  // another seat's rate is its own
  int admitted = 0;
  for (int ms = 1; ms <= 1000; ++ms)
    admitted += seats.Admit(1, 10, t0 + std::chrono::milliseconds(500 + ms));
  EXPECT_LE(admitted, kKeysPerSecond + 1);
  EXPECT_GE(admitted, kKeysPerSecond - 1);
  EXPECT_EQ(seats.Admit(0, 1, t0), 0);
}

}  // namespace
}  // namespace room
