// The one UTF-8 decoder: whole and byte by byte, every kind of bad input,
// and the encoder's forms read back.
#include "console/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::utf8 {
namespace {

using Status = Decoded::Status;

// Usable while compiling, as the code page 437 table needs it.
static_assert(DecodeFirst("\xc3\xa9").code == U'é');
static_assert(DecodeFirst("\xc1\xa9").status == Status::kBad);

TEST(Utf8, DecodesTheFirstCharacter) {
  const struct {
    const char* what;
    std::string bytes;
    Status status;
    char32_t code;  // U+FFFD unless a character
    std::size_t length;
  } cases[] = {
      // Each length, at the ends of its range.
      {"NUL", std::string(1, '\0'), Status::kCharacter, 0, 1},
      {"ASCII, the rest left", "AB", Status::kCharacter, U'A', 1},
      {"the last of one byte", "\x7f", Status::kCharacter, 0x7f, 1},
      {"the first of two bytes", "\xc2\x80", Status::kCharacter, 0x80, 2},
      {"e acute", "\xc3\xa9", Status::kCharacter, U'é', 2},
      {"the last of two bytes", "\xdf\xbf", Status::kCharacter, 0x7ff, 2},
      {"the first of three bytes", "\xe0\xa0\x80", Status::kCharacter, 0x800, 3},
      {"a box corner", "\xe2\x95\x94", Status::kCharacter, U'╔', 3},
      {"just below the surrogates", "\xed\x9f\xbf", Status::kCharacter, 0xd7ff, 3},
      {"just above the surrogates", "\xee\x80\x80", Status::kCharacter, 0xe000, 3},
      {"the last of three bytes", "\xef\xbf\xbf", Status::kCharacter, 0xffff, 3},
      {"the first of four bytes", "\xf0\x90\x80\x80", Status::kCharacter, 0x10000, 4},
      {"U+10FFFF, the last of all", "\xf4\x8f\xbf\xbf", Status::kCharacter, 0x10ffff, 4},
      // Overlong forms: a code written with more bytes than it needs.
      {"overlong NUL", "\xc0\x80", Status::kBad, kReplacement, 1},
      {"overlong of two bytes", "\xc1\xbf", Status::kBad, kReplacement, 1},
      {"overlong of three bytes", "\xe0\x80\xaf", Status::kBad, kReplacement, 1},
      {"overlong U+07FF", "\xe0\x9f\xbf", Status::kBad, kReplacement, 1},
      {"overlong of four bytes", "\xf0\x80\x80\xaf", Status::kBad, kReplacement, 1},
      {"overlong U+FFFF", "\xf0\x8f\xbf\xbf", Status::kBad, kReplacement, 1},
      // Surrogates, which only UTF-16 has.
      {"the first surrogate", "\xed\xa0\x80", Status::kBad, kReplacement, 1},
      {"the last surrogate", "\xed\xbf\xbf", Status::kBad, kReplacement, 1},
      // Past U+10FFFF.
      {"U+110000", "\xf4\x90\x80\x80", Status::kBad, kReplacement, 1},
      {"a lead past F4", "\xf5\x80\x80\x80", Status::kBad, kReplacement, 1},
      {"a five-byte lead", "\xf8\x88\x80\x80\x80", Status::kBad, kReplacement, 1},
      {"FF", "\xff", Status::kBad, kReplacement, 1},
      // Cut short: the bytes end inside a character.
      {"a lead alone", "\xc3", Status::kCutShort, kReplacement, 1},
      {"two of three", "\xe2\x95", Status::kCutShort, kReplacement, 2},
      {"three of four", "\xf0\x90\x80", Status::kCutShort, kReplacement, 3},
      {"nothing", "", Status::kCutShort, kReplacement, 0},
      // Broken off by a byte that cannot continue it, which is left.
      {"a lead, then ASCII",
       "\xc3"
       "A",
       Status::kBad, kReplacement, 1},
      {"two of three, then a lead", "\xe2\x95\xc3\xa9", Status::kBad, kReplacement, 2},
      {"a line end inside", "\xf0\x90\n", Status::kBad, kReplacement, 2},
      // Continuation bytes with no lead.
      {"a stray continuation", "\x80", Status::kBad, kReplacement, 1},
      {"the last continuation byte", "\xbf\xbf", Status::kBad, kReplacement, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded decoded = DecodeFirst(c.bytes);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.code, c.code);
    EXPECT_EQ(decoded.length, c.length);
  }
}

// Byte by byte: a wrong byte is told at once, and the decoder starts afresh
// with the next one.
TEST(Utf8, DecoderTellsEachByte) {
  using Step = Decoder::Step;
  const std::string bytes = "\xe2\x95\x94\xe0\x80\xc3\xa9!\xf0\x9f\x98";
  const Step steps[] = {Step::kMore, Step::kMore, Step::kCharacter, Step::kMore,
                        Step::kBad,  Step::kMore, Step::kCharacter, Step::kCharacter,
                        Step::kMore, Step::kMore, Step::kMore};
  const std::vector<char32_t> expected = {U'╔', U'é', U'!'};
  ASSERT_EQ(std::size(steps), bytes.size());
  Decoder decoder;
  std::vector<char32_t> codes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const Step step = decoder.Push(static_cast<unsigned char>(bytes[i]));
    EXPECT_EQ(step, steps[i]) << "byte " << i;
    EXPECT_EQ(decoder.Inside(), step == Step::kMore) << "byte " << i;
    if (step == Step::kCharacter) codes.push_back(decoder.Code());
  }
  EXPECT_EQ(codes, expected);
}

TEST(Utf8, ReadsBackWhatItWrites) {
  for (const char32_t code : {0x00u, 0x41u, 0x7fu, 0x80u, 0xe9u, 0x7ffu, 0x800u, 0x2554u, 0xd7ffu,
                              0xe000u, 0xfffdu, 0xffffu, 0x10000u, 0x1f600u, 0x10ffffu}) {
    std::string bytes;
    AppendUtf8(bytes, code);
    const Decoded decoded = DecodeFirst(bytes);
    EXPECT_EQ(decoded.status, Status::kCharacter) << std::hex << static_cast<unsigned>(code);
    EXPECT_EQ(decoded.code, code) << std::hex << static_cast<unsigned>(code);
    EXPECT_EQ(decoded.length, bytes.size()) << std::hex << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace console::utf8
