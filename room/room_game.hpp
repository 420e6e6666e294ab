// One room's game: the unchanged program on the room's console, its screen
// and tones to the room, its keys from the seats by the seat rules. One room
// a process, as the game's state is the program's own.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>

#include "room/room_code.hpp"

namespace room {

// How long a room lives with nobody heard from.
inline constexpr int kIdleLifetimeSeconds = 15 * 60;
// How long a room waits for its opener's first word (a heartbeat, a key or
// the join with its token) before it closes.
inline constexpr int kOpenerWithinSeconds = 15;
inline constexpr char kOpenerNeverCame[] = "de kamer is gesloten: speler 1 kwam niet";

// Sent to a room: hand yourself over to another referee at your game's
// next turn.
inline constexpr int kHandOver = SIGUSR1;

struct RoomPlan {
  std::string server;
  RoomCode code;
  std::string reply;           // where the opener waits for the code and its token
  console::room::Token pad{};  // the opener's, for its token in the reply
  int replicas = 1;            // servers keeping the whole screens and states, when made
  // Not 0: the revision of the room's state that this referee took it up
  // at; the room goes on from there, its game at that turn's start.
  std::uint64_t take = 0;
};

// Plays the room until its opener leaves, chooses 9, or nobody is heard
// from for the idle lifetime, or until another referee has it; returns
// the exit status.
int RunRoom(const RoomPlan& plan);

}  // namespace room
