/*
 * Table-driven checks of three functions that work from a GameView alone or with the seats held:
 * KeyCounts, PlayerWaitedFor and SeatsInPlay. Turn builds a running game and With changes one flag
 * of it, so a case differs from a plain turn only in what it names. Each table row is then run
 * through the function, and its label is printed on failure. No state passes from one case to the
 * next.
 */
#include "room/seat_rules.hpp"

#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace room {
namespace {

// A view of a game in player `p`'s turn of `count` players.
GameView Turn(int p, int count) {
  GameView view;
  view.running = true;
  view.current_player = p;
  view.player_count = count;
  // Rounds left is part of an ordinary turn; the results cases clear this flag and keep the rest.
  view.rounds_left = true;
  return view;
}

// The view comes by value, so the change touches only this copy. A plain function pointer takes
// the lambdas below only while they capture nothing.
GameView With(GameView view, void (*change)(GameView&)) {
  change(view);
  return view;
}

// Indexed by seat number, so entry 0 is a filler and stays false.
constexpr SeatsHeld kAllHere = {false, true, true, true, true};
constexpr SeatsHeld kOnlyOpener = {false, true, false, false, false};
// Seat 2 is away while 3 and 4 are here: in player 2's turn the key then falls to seat 1, not to
// the next seat held.
constexpr SeatsHeld kTwoAway = {false, true, false, true, true};

// Which seats' keys count in each state of the game.
TEST(SeatRules, TheSeatTheGameWaitsForTypesAndNoOtherDoes) {
  struct Case {
    const char* what;
    GameView view;
    SeatsHeld held;
    const char* key;
    // Entry 0 is not read, as the loop starts at seat 1.
    bool counts[5];  // by seat 1..4
  };
  const Case cases[] = {
      {"the menu", GameView{}, kAllHere, "1", {false, true, false, false, false}},
      {"the question of players",
       With(Turn(2, 3), [](GameView& v) { v.question_shown = true; }),
       kAllHere,
       "3",
       {false, true, false, false, false}},
      {"player 2's turn", Turn(2, 3), kAllHere, " ", {false, false, true, false, false}},
      {"player 3's answer", Turn(3, 3), kAllHere, "A", {false, false, false, true, false}},
      {"player 1's turn", Turn(1, 4), kAllHere, "A", {false, true, false, false, false}},
      {"player 2's turn, seat 2 away",
       Turn(2, 3),
       kTwoAway,
       " ",
       {false, true, false, false, false}},
      {"player 2's turn, nobody joined",
       Turn(2, 2),
       kOnlyOpener,
       " ",
       {false, true, false, false, false}},
      {"Esc in player 2's turn", Turn(2, 3), kAllHere, "\x1b", {false, true, false, false, false}},
      {"Esc in the menu", GameView{}, kAllHere, "\x1b", {false, true, false, false, false}},
      {"the abort dialog in player 2's turn",
       With(Turn(2, 3), [](GameView& v) { v.dialog_shown = true; }),
       kAllHere,
       "J",
       {false, true, false, false, false}},
      {"the results",
       With(Turn(3, 3), [](GameView& v) { v.rounds_left = false; }),
       kAllHere,
       " ",
       {false, true, false, false, false}},
      {"a game over, its last player kept",
       With(Turn(2, 2), [](GameView& v) { v.running = false; }),
       kAllHere,
       " ",
       {false, true, false, false, false}},
      {"before the first turn", Turn(0, 3), kAllHere, " ", {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    for (int seat = 1; seat <= 4; ++seat) {
      EXPECT_EQ(KeyCounts(seat, c.key, c.view, c.held), c.counts[seat])
          << c.what << ", seat " << seat;
    }
    // Watchers and seats that are none never type.
    EXPECT_FALSE(KeyCounts(0, c.key, c.view, c.held)) << c.what;
    // Seat 5 has no entry in the table, so it is checked apart from the loop.
    EXPECT_FALSE(KeyCounts(5, c.key, c.view, c.held)) << c.what;
  }
}

TEST(SeatRules, ThePlayerWaitedFor) {
  EXPECT_EQ(PlayerWaitedFor(Turn(3, 4)), 3);
  EXPECT_EQ(PlayerWaitedFor(Turn(3, 2)), 0);  // a player past the count: no turn of theirs
  EXPECT_EQ(PlayerWaitedFor(GameView{}), 0);
}

// The seats in play: a game's players once their number is chosen, else
// every seat, as the next game may have any number.
TEST(SeatRules, TheSeatsInPlay) {
  struct Case {
    const char* what;
    GameView view;
    int in_play;
  };
  // The player count alone does not decide: Turn(0, 1) gives 1 seat, but 4 while the question is
  // shown. Likewise a game of two keeps 2 seats at its results and goes back to 4 once it no
  // longer runs.
  const Case cases[] = {
      {"the menu", GameView{}, 4},
      {"the question of players", With(Turn(0, 1), [](GameView& v) { v.question_shown = true; }),
       4},
      {"a game of three", Turn(2, 3), 3},
      {"a game of one, before its first turn", Turn(0, 1), 1},
      {"the results of a game of two", With(Turn(2, 2), [](GameView& v) { v.rounds_left = false; }),
       2},
      {"the abort dialog", With(Turn(1, 2), [](GameView& v) { v.dialog_shown = true; }), 2},
      {"a game over", With(Turn(2, 2), [](GameView& v) { v.running = false; }), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(SeatsInPlay(c.view), c.in_play) << c.what;
}

}  // namespace
}  // namespace room
