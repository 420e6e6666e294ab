// Game codes: eight characters of Crockford's base 32 that decide every turn
// of a game, so that friends can play the same grids and words; and the
// day's code, the same for everyone on a date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// 40 bits, the first character the highest five.
struct GameCode {
  std::uint64_t bits = 0;
  friend bool operator==(GameCode, GameCode) = default;
};

inline constexpr int kGameCodeLength = 8;
// Every code is a number below this: eight digits of five bits.
inline constexpr std::uint64_t kGameCodeLimit = std::uint64_t{1} << (5 * kGameCodeLength);

// Eight characters of 0-9 and A-Z but I, L, O and U, in either case, with or
// without one hyphen in the middle. As Crockford's base 32 reads them, I and
// L are taken as 1 and O as 0. Nothing else is a code.
std::optional<GameCode> ParseGameCode(std::string_view typed);

// The code as it is shown: capitals, a hyphen in the middle ("7QK2-9MXA").
std::string GameCodeText(GameCode code);

struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// "2026-12-18".
std::string DateText(const CalendarDate& date);

// The day's code: the top 40 bits of MixBits(year * 10000 + month * 100 + day).
GameCode DailyCode(const CalendarDate& date);

// A game played with a code; `day` is set for the day's game.
struct CodedGame {
  GameCode code;
  std::optional<CalendarDate> day;
};

// The day's game on `date`.
CodedGame DailyGame(const CalendarDate& date);

}  // namespace game
