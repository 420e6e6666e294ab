/*
 * Converts game codes to and from text and derives a date's code. ParseGameCode and GameCodeText
 * share kDigits, where a character's index is its five-bit value, so each reads what the other
 * writes.
 */
#include "game/game_code.hpp"

#include <cstdio>

#include "console/console.hpp"

namespace game {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBitsPerDigit = 5;
constexpr int kCodeBits = kBitsPerDigit * kGameCodeLength;
static_assert(kGameCodeLimit == std::uint64_t{1} << kCodeBits);
constexpr std::size_t kHyphenAt = kGameCodeLength / 2;

// The value of a typed character, put in capitals, with Crockford's
// readings of I, L and O.
std::optional<std::uint64_t> DigitValue(char c) {
  if (c == 'I' || c == 'L') c = '1';
  if (c == 'O') c = '0';
  // U and a misplaced hyphen are not found here, which makes the whole text no code.
  const std::size_t value = kDigits.find(c);
  if (value == std::string_view::npos) return std::nullopt;
  return value;
}

}  // namespace

std::optional<GameCode> ParseGameCode(std::string_view typed) {
  std::string digits = console::UpperCase(std::string(typed));
  // Only a ninth character that is the middle hyphen is dropped; any other length fails below.
  if (digits.size() == kGameCodeLength + 1 && digits[kHyphenAt] == '-') digits.erase(kHyphenAt, 1);
  if (digits.size() != kGameCodeLength) return std::nullopt;
  GameCode code;
  for (const char c : digits) {
    const std::optional<std::uint64_t> value = DigitValue(c);
    if (!value) return std::nullopt;
    // The shift binds before the or: digits 1 then 2 give 1 * 32 + 2 = 34.
    code.bits = code.bits << kBitsPerDigit | *value;
  }
  return code;
}

std::string GameCodeText(GameCode code) {
  std::string text;
  for (int i = kGameCodeLength - 1; i >= 0; --i) {
    // The first digit takes bits 35 to 39; the mask drops anything higher.
    text += kDigits[code.bits >> (i * kBitsPerDigit) & 0x1f];
    // True once, after the fourth digit, as the hyphen itself makes the size 5.
    if (text.size() == kHyphenAt) text += '-';
  }
  return text;
}

std::string DateText(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

GameCode DailyCode(const CalendarDate& date) {
  const auto number = static_cast<std::uint64_t>(date.year * 10000 + date.month * 100 + date.day);
  return GameCode{console::MixBits(number) >> (64 - kCodeBits)};  // the top bits of 64
}

CodedGame DailyGame(const CalendarDate& date) {
  return {DailyCode(date), date};
}

}  // namespace game
