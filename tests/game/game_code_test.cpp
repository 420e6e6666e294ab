// Game codes as typed and shown, and the day's code.
#include "game/game_code.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(GameCode, TypedCodes) {
  const struct {
    const char* typed;
    std::optional<std::uint64_t> bits;
  } cases[] = {
      // As shown, without the hyphen, in small letters.
      {"7QK2-9MXA", 0x3de624d3aa},
      {"7QK29MXA", 0x3de624d3aa},
      {"7qk2-9mxa", 0x3de624d3aa},
      {"7Qk29mXa", 0x3de624d3aa},
      // The ends of the range.
      {"0000-0000", 0},
      {"ZZZZ-ZZZZ", 0xffffffffff},
      {"0000-0001", 1},
      {"1000-0000", std::uint64_t{1} << 35},
      // Crockford's readings: I and L are 1, O is 0.
      {"IiLl-OoOo", 0x0842100000},
      {"7QK2-9MXO", 0x3de624d3a0},
      // Not codes: lengths, hyphens, letters and signs outside the alphabet.
      {"", std::nullopt},
      {"-", std::nullopt},
      {"7QK2-9MX", std::nullopt},
      {"7QK29MX", std::nullopt},
      {"7QK2-9MXAB", std::nullopt},
      {"7QK29MXAB", std::nullopt},
      {"7QK-29MXA", std::nullopt},
      {"7QK2--9MXA", std::nullopt},
      {"-7QK29MXA", std::nullopt},
      {"7QK29MXA-", std::nullopt},
      {"7QK2-9MXU", std::nullopt},
      {"7QK2-9MXu", std::nullopt},
      {"7QK2 9MXA", std::nullopt},
      {" 7QK29MXA", std::nullopt},
      {"7QK2_9MXA", std::nullopt},
      {"7QK2-9MX*", std::nullopt},
      {"7QK2-9MX\xc3\x84", std::nullopt},
      {"7QK2-9MXA\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
    const std::optional<GameCode> code = ParseGameCode(c.typed);
    ASSERT_EQ(code.has_value(), c.bits.has_value());
    if (code) {
      EXPECT_EQ(code->bits, *c.bits);
    }
  }
}

TEST(GameCode, ShownInCapitalsWithAHyphen) {
  const struct {
    std::uint64_t bits;
    const char* shown;
  } cases[] = {
      {0x3de624d3aa, "7QK2-9MXA"},
      {0, "0000-0000"},
      {0xffffffffff, "ZZZZ-ZZZZ"},
      {0x0842100000, "1111-0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameCodeText(GameCode{c.bits}), c.shown);
    EXPECT_EQ(ParseGameCode(c.shown), GameCode{c.bits}) << c.shown;
  }
}

TEST(GameCode, TheDaysCode) {
  // Computed apart from this program (with Python's integers) from the rule
  // in game_code.hpp.
  const struct {
    CalendarDate date;
    const char* code;
    const char* shown_date;
  } cases[] = {
      {{2026, 12, 18}, "ZV77-68J7", "2026-12-18"},
      {{2026, 12, 19}, "BG47-7WFG", "2026-12-19"},
      {{2027, 1, 1}, "NR92-YD6X", "2027-01-01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameCodeText(DailyCode(c.date)), c.code) << c.shown_date;
    EXPECT_EQ(DateText(c.date), c.shown_date);
  }
}

}  // namespace
}  // namespace game
