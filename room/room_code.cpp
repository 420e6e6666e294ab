/*
 * Draws room codes and tokens from the system's random source and converts both to text and back.
 * NewRoomCode and NewToken go through FillRandom, which either fills the whole buffer or throws.
 * Both parsers return nullopt on malformed text.
 */
#include "room/room_code.hpp"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "game/game_code.hpp"

namespace room {
namespace {

// A room code is a game code's 40 bits and then 20 more: the same digits.
constexpr int kLowBits = kRoomCodeBits - 40;
// kLowBits is 60 - 40 = 20, so the mask is 0xFFFFF.
constexpr std::uint64_t kLowMask = (std::uint64_t{1} << kLowBits) - 1;
constexpr std::size_t kGroup = 4;

}  // namespace

void FillRandom(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    // getrandom may give fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      // A signal came before any byte was given: ask again.
      if (errno == EINTR) continue;
      throw std::runtime_error("no random numbers from the system (getrandom)");
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

RoomCode NewRoomCode() {
  std::uint64_t bits = 0;
  FillRandom(&bits, sizeof bits);
  // Keeps the top 60 of the 64 random bits, so the code stays below 2^60.
  return {bits >> (64 - kRoomCodeBits)};
}

console::room::Token NewToken() {
  console::room::Token token{};
  FillRandom(token.data(), token.size());
  return token;
}

std::string TokenHex(const console::room::Token& token) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : token) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::optional<console::room::Token> ParseTokenHex(std::string_view hex) {
  console::room::Token token{};
  // Checked before the loop, which reads hex[2 * i + 1] without a bound of its own.
  if (hex.size() != 2 * token.size()) return std::nullopt;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < token.size(); ++i) {
    const int high = digit(hex[2 * i]);
    const int low = digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    token[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return token;
}

std::string RoomCodeText(RoomCode code) {
  // The low 20 bits are the last four digits of a game code's text.
  const std::string low = game::GameCodeText({code.bits & kLowMask});
  return game::GameCodeText({code.bits >> kLowBits}) + "-" + low.substr(low.size() - kGroup);
}

std::string RoomCodeName(RoomCode code) {
  std::string name = RoomCodeText(code);
  std::erase(name, '-');
  return name;
}

std::optional<RoomCode> ParseRoomCode(std::string_view typed) {
  std::string digits(typed);
  if (digits.size() == 3 * kGroup + 2 && digits[kGroup] == '-' && digits[2 * kGroup + 1] == '-') {
    std::erase(digits, '-');
  }
  if (digits.size() != 3 * kGroup) return std::nullopt;
  // Catches twelve characters with misplaced hyphens, such as "7QK2-9MXA-4T".
  if (digits.find('-') != std::string::npos) return std::nullopt;
  const auto high = game::ParseGameCode(digits.substr(0, 2 * kGroup));
  // Four leading zeros make the last group a whole game code with bits below 2^20, so the OR below
  // leaves the high 40 bits alone.
  const auto low = game::ParseGameCode("0000" + digits.substr(2 * kGroup));
  if (!high || !low) return std::nullopt;
  return RoomCode{high->bits << kLowBits | low->bits};
}

}  // namespace room
