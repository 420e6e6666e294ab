// The referee: takes requests to open a room, as one of the queue group of
// referees, and plays each room in a process of its own (the room program
// run again with --room), so that a room's fault or end touches no other.
#pragma once

#include <string>

namespace room {

inline constexpr int kDefaultMostRooms = 2000;
inline constexpr char kNoRoomFree[] = "er is nu geen kamer vrij";
// The server's URL when --server is not given: where a service keeps one
// with a password in it, and how the referee hands it to its rooms, out of
// sight of the host's other users.
inline constexpr char kServerVariable[] = "LETTERVLOED_SERVER";
// Where the referee hands a room its opener's pad (32 hex digits).
inline constexpr char kPadVariable[] = "LETTERVLOED_ROOM_PAD";
// Rooms a referee opens: kOpenBurstSeconds' worth at once, and
// --open-rate more each second; a request beyond is refused as when no
// room is free.
inline constexpr int kDefaultOpenRate = 2;
inline constexpr int kOpenBurstSeconds = 5;

struct RefereePlan {
  std::string server;
  std::string program;  // this program's path, run for each room
  int most_rooms = kDefaultMostRooms;
  // How long SIGTERM lets the rooms playing go on, taking no new one.
  int drain_seconds = 0;
  int replicas = 1;                  // of the rooms' whole screens in JetStream
  int open_rate = kDefaultOpenRate;  // rooms a second
};

// Answers "open a room" as one of the queue group while it has a room free.
// Runs until SIGTERM, SIGINT or SIGHUP, which end every room it plays (after
// the drain, for SIGTERM); returns the exit status.
int RunReferee(const RefereePlan& plan);

}  // namespace room
