// The text functions and the number formats.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace console {
namespace {

// The place before the digits holds a blank or the minus sign, and a blank always follows.
TEST(NumberFormats, FreeFormat) {
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(7), " 7 ");
  EXPECT_EQ(NumberText(120), " 120 ");
  EXPECT_EQ(NumberText(-3), "-3 ");
}

TEST(NumberFormats, FieldFormat) {
  struct Case {
    const char* format;
    std::int64_t value;
    const char* expected;
  };
  // The minus sign takes up a place in the field: -5 just fits "##", while -10 needs three places
  // and overflows.
  const Case cases[] = {
      {"###", 0, "  0"},
      {"###", 5, "  5"},
      {"###", 120, "120"},
      {"##", 3, " 3"},
      {"####", 57, "  57"},
      {"####", 120, " 120"},
      {"###", -5, " -5"},
      {"##", -5, "-5"},
      // Too wide for the field: "%" and the free format without its leading blank.
      {"##", 120, "%120 "},
      {"##", -10, "%-10 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormattedText(c.format, c.value), c.expected) << c.format << " " << c.value;
  }
}

// Positions count from 1, and a count beyond the end takes what is there. Starting at 4, just past
// the end of "abc", gives an empty text and is not an error.
TEST(TextFunctions, Parts) {
  const Text abc = "abc";
  EXPECT_EQ(LeftPart(abc, 5), "abc");
  EXPECT_EQ(LeftPart(abc, 2), "ab");
  EXPECT_EQ(LeftPart(abc, 0), "");
  EXPECT_EQ(RightPart(abc, 2), "bc");
  EXPECT_EQ(RightPart(abc, 9), "abc");
  EXPECT_EQ(MidPart(abc, 2, 1), "b");
  EXPECT_EQ(MidPart(abc, 2, 9), "bc");
  EXPECT_EQ(MidPart(abc, 3, 1), "c");
  EXPECT_EQ(MidPart(abc, 4, 1), "");
}

// The result is the position of the first match counted from 1, with 0 for none. An empty pattern
// matches at 1, except in an empty text, where the answer is 0.
TEST(TextFunctions, FindText) {
  EXPECT_EQ(FindText("lettervloed", "t"), 3);
  EXPECT_EQ(FindText("lettervloed", "vloed"), 7);
  EXPECT_EQ(FindText("lettervloed", "x"), 0);
  EXPECT_EQ(FindText("", "x"), 0);
  EXPECT_EQ(FindText("", ""), 0);
  EXPECT_EQ(FindText("abc", ""), 1);
}

TEST(TextFunctions, UpperCaseTouchesOnlyAtoZ) {
  // é is code 130, the extended key PgUp is 0 + "I"; ? stays.
  EXPECT_EQ(UpperCase(Text("az?\x82\x7b", 5)), Text("AZ?\x82\x7b", 5));
  // The explicit length keeps the zero byte in the text; a plain literal would end at it. The
  // letter after the zero is still converted.
  EXPECT_EQ(UpperCase(Text("\0s", 2)), Text("\0S", 2));
  EXPECT_EQ(UpperCase(Text("\0I", 2)), Text("\0I", 2));
}

TEST(TextFunctions, BuildersAndValues) {
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(RepeatChar(2, 176), "\xb0\xb0");
  EXPECT_EQ(CharOf(0), Text(1, '\0'));
  EXPECT_EQ(TextLength(CharOf(0) + "I"), 2);
  for (const char* digit : {"1", "2", "3", "4", "9"}) EXPECT_EQ(ValueOf(digit), digit[0] - '0');
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit; with no number at all the value is 0.
  EXPECT_EQ(ValueOf(" -12x"), -12);
  EXPECT_EQ(ValueOf("x"), 0);
}

// Each argument check fails with number 5 and no effect.
TEST(TextFunctions, ArgumentErrors) {
  std::vector<int> errors;
  SetErrorHandler([&](int number, int) { errors.push_back(number); });
  EXPECT_EQ(LeftPart("abc", -1), "");
  EXPECT_EQ(RightPart("abc", -1), "");
  EXPECT_EQ(MidPart("abc", 0, 1), "");
  EXPECT_EQ(MidPart("abc", 1, -1), "");
  EXPECT_EQ(RepeatChar(-1, 65), "");
  EXPECT_EQ(RepeatChar(1, 256), "");
  EXPECT_EQ(CharOf(-1), "");
  EXPECT_EQ(CharOf(256), "");
  EXPECT_EQ(Blanks(-1), "");
  // The handler refers to the local `errors`, so it must be removed before that vector goes out of
  // scope.
  SetErrorHandler(nullptr);
  // Nine bad calls must give exactly nine reports, so a check that reports twice or not at all
  // fails here too.
  EXPECT_EQ(errors, std::vector<int>(9, 5));
}

TEST(Cp437, RoundTripOfScreenGlyphs) {
  using namespace console::literals;
  EXPECT_EQ("░▓╔═╗║╟─┼╢╚╧╝"_cp, "\xb0\xb2\xc9\xcd\xbb\xba\xc7\xc4\xc5\xb6\xc8\xcf\xbc");
  EXPECT_EQ("Speler 1"_cp, "Speler 1");
  // A round trip for each code from 32 to 255 also proves that no two of them share a glyph.
  for (int code = 32; code < 256; ++code) {
    EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<std::uint8_t>(code))), code) << code;
  }
  EXPECT_EQ(Cp437Glyph(130), U'é');
}

// Only UTF-8 as it is defined converts: an overlong é, a surrogate, a cut-off
// character give no codes, and no literal compiles with one.
TEST(Cp437, RefusesWhatIsNotUtf8) {
  // With a null output Convert only counts: the two bytes of é make one code.
  static_assert(cp437::Convert("\xc3\xa9", nullptr) == 1);
  static_assert(!cp437::Convert("\xe0\x83\xa9", nullptr));
  // In order: é spread over three bytes, "A" over two, the surrogate U+D800, and a lead byte with
  // nothing after two good characters. The last shows that a valid beginning does not save the
  // text.
  for (const char* bytes : {"\xe0\x83\xa9", "\xc1\x81", "\xed\xa0\x80", "ab\xc3"}) {
    EXPECT_EQ(cp437::Convert(bytes, nullptr), std::nullopt) << bytes;
    EXPECT_THROW(Cp437FromUtf8(bytes), std::invalid_argument) << bytes;
  }
}

}  // namespace
}  // namespace console
