#include "room/room_code.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace room {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// A fresh code is three groups of four of the game codes' digits, reads
// back as itself, and 200 of them are 200 codes.
TEST(RoomCode, FreshCodesAreTwelveDigitsOfTheAlphabetAndDiffer) {
  std::set<std::uint64_t> seen;
  std::uint64_t ored = 0;
  for (int i = 0; i < 200; ++i) {
    const RoomCode code = NewRoomCode();
    ASSERT_LT(code.bits, std::uint64_t{1} << kRoomCodeBits);
    const std::string text = RoomCodeText(code);
    ASSERT_EQ(text.size(), 14u) << text;
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[9], '-');
    const std::string name = RoomCodeName(code);
    ASSERT_EQ(name.size(), 12u);
    for (const char c : name) EXPECT_NE(kAlphabet.find(c), std::string_view::npos) << text;
    EXPECT_EQ(ParseRoomCode(text), code);
    EXPECT_EQ(ParseRoomCode(name), code);
    seen.insert(code.bits);
    ored |= code.bits;
  }
  EXPECT_EQ(seen.size(), 200u);
  // Every one of the 60 bits is set in some code: none is left unused.
  EXPECT_EQ(ored, (std::uint64_t{1} << kRoomCodeBits) - 1);
}

TEST(RoomCode, ReadsAsGameCodesAreRead) {
  const RoomCode code{0x123456789abcdefULL};
  const std::string text = RoomCodeText(code);
  struct Case {
    std::string typed;
    bool valid;
  };
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Case cases[] = {
      {text, true},
      {lower, true},
      {"0000-0000-0000", true},
      {"ZZZZ-ZZZZ-ZZZZ", true},
      {"OOOO-IIII-LLLL", true},  // read as 0000-1111-1111
      {"0000-0000-000", false},
      {"0000-0000-00000", false},
      {"00000000-0000", false},
      {"0000--00000000", false},
      {"0000-0000-000U", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRoomCode(c.typed).has_value(), c.valid) << c.typed;
  EXPECT_EQ(ParseRoomCode("OOOO-IIII-LLLL"), ParseRoomCode("0000-1111-1111"));
  EXPECT_EQ(RoomCodeText(*ParseRoomCode("ZZZZ-ZZZZ-ZZZZ")), "ZZZZ-ZZZZ-ZZZZ");
}

// Tokens are 128 bits from the system: 200 differ, and every bit turns up.
TEST(RoomCode, TokensAre128FreshBits) {
  std::set<console::room::Token> seen;
  console::room::Token ored{};
  for (int i = 0; i < 200; ++i) {
    const console::room::Token token = NewToken();
    seen.insert(token);
    for (std::size_t b = 0; b < token.size(); ++b) ored[b] |= token[b];
  }
  EXPECT_EQ(seen.size(), 200u);
  for (const std::uint8_t byte : ored) EXPECT_EQ(byte, 0xff);
}

}  // namespace
}  // namespace room
