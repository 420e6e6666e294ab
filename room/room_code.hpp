// Room codes and seat tokens, from the system's random source. A room's
// code (60 bits, twelve digits of the game codes' alphabet) lets one watch;
// a seat's token (128 bits) lets one type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/room/room_messages.hpp"

namespace room {

inline constexpr int kRoomCodeBits = 60;

struct RoomCode {
  std::uint64_t bits = 0;  // below 2^60
  friend bool operator==(RoomCode, RoomCode) = default;
};

// Bytes from getrandom; throws std::runtime_error when the system has none.
void FillRandom(void* data, std::size_t size);

RoomCode NewRoomCode();
console::room::Token NewToken();

// A token (or a pad) as 32 lower-case hex digits, and back.
std::string TokenHex(const console::room::Token& token);
std::optional<console::room::Token> ParseTokenHex(std::string_view hex);

// "7QK2-9MXA-4TRE": three groups of four, as game codes are written.
std::string RoomCodeText(RoomCode code);
// The same twelve digits in subjects and keys: "7QK29MXA4TRE".
std::string RoomCodeName(RoomCode code);
// Twelve digits in either case, with or without hyphens between the
// groups; I and L read as 1, O as 0, as in game codes.
std::optional<RoomCode> ParseRoomCode(std::string_view typed);

}  // namespace room
