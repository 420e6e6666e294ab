// The subjects of rooms on NATS (the messages are in
// console/room/room_messages.hpp).
#pragma once

#include <string>

namespace room {

// Requests to open a room, taken by one referee of the queue group.
inline constexpr char kOpenSubject[] = "kamer.open";
inline constexpr char kRefereeQueue[] = "scheidsrechters";
// The JetStream key-value bucket keeping each room's whole screen.
inline constexpr char kScreenBucket[] = "kamers";

// `name` is the code's twelve digits (RoomCodeName).
inline std::string JoinSubject(const std::string& name) {
  return "kamer." + name + ".meld";
}
inline std::string SeatSubject(const std::string& name) {
  return "kamer." + name + ".zit";
}
inline std::string ScreenSubject(const std::string& name) {
  return "kamer." + name + ".scherm";
}
// The bucket's keys: the whole screen's is the name, who sits where this.
inline std::string SeatingKey(const std::string& name) {
  return name + ".zit";
}

// What a client shows when the room it asks for is not there.
inline constexpr char kRoomGone[] = "de kamer bestaat niet meer";
inline constexpr char kNoReferee[] = "er is geen scheidsrechter die een kamer opent";
inline constexpr char kConnectionLost[] = "de verbinding met de kamer is verbroken";

}  // namespace room
