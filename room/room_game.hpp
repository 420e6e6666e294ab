// One room's game: the unchanged program on the room's console, its screen
// and tones to the room, its keys from the seats by the seat rules. One room
// a process, as the game's state is the program's own.
#pragma once

#include <string>

#include "room/room_code.hpp"

namespace room {

// How long a room lives with nobody heard from.
inline constexpr int kIdleLifetimeSeconds = 15 * 60;

struct RoomPlan {
  std::string server;
  RoomCode code;
  std::string reply;           // where the opener waits for the code and its token
  console::room::Token pad{};  // the opener's, for its token in the reply
  int replicas = 1;            // servers keeping the whole screens, when the bucket is made
};

// Plays the room until its opener leaves, chooses 9, or nobody is heard
// from for the idle lifetime; returns the exit status.
int RunRoom(const RoomPlan& plan);

}  // namespace room
