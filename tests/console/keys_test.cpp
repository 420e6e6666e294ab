// The key texts of keys with Shift, Ctrl or Alt held, as any backend builds
// them: the strongest modifier, modified cursor and function keys, and Alt
// with the key of a character.
#include "console/keys.hpp"

#include <gtest/gtest.h>

namespace console::key {
namespace {

// Short for key::Extended: code 0 and a scan code.
constexpr auto& Ext = Extended;

// The arguments run Shift, Ctrl, Alt, as the calls with a single or a double hold show. The last
// call has Ctrl and Alt without Shift, so Alt must win by its rank and not because everything is
// held.
TEST(KeysTest, AltBeforeCtrlBeforeShift) {
  EXPECT_EQ(Strongest(false, false, false), Held::kNone);
  EXPECT_EQ(Strongest(true, false, false), Held::kShift);
  EXPECT_EQ(Strongest(true, true, false), Held::kCtrl);
  EXPECT_EQ(Strongest(true, true, true), Held::kAlt);
  EXPECT_EQ(Strongest(false, true, true), Held::kAlt);
}

// Modified turns the key text of a plain key and one modifier into the text of the pair. A pair
// with no text of its own gives the plain text back, as "a" with Alt does.
TEST(KeysTest, ModifiedKeys) {
  struct Case {
    Text plain;
    Held held;
    Text key;
  };
  // The codes 59 and 68 move by a fixed step: 25 with Shift (59 to 84, 68 to 93), 35 with Ctrl (59
  // to 94) and 45 with Alt (68 to 113). The cursor keys follow no such step, so they need rows of
  // their own.
  const Case cases[] = {
      {Ext(59), Held::kShift, Ext(84)},
      {Ext(68), Held::kShift, Ext(93)},
      {Ext(59), Held::kCtrl, Ext(94)},
      {Ext(68), Held::kAlt, Ext(113)},
      {Ext(75), Held::kCtrl, Ext(115)},
      {Ext(73), Held::kCtrl, Ext(132)},
      {Ext(75), Held::kShift, Ext(75)},
      {Ext(72), Held::kAlt, Ext(152)},
      {Ext(134), Held::kAlt, Ext(140)},
      {Ext(15), Held::kCtrl, Ext(148)},
      {Ext(80), Held::kNone, Ext(80)},
      {"a", Held::kAlt, "a"},
      {Ext(16), Held::kCtrl, Ext(16)},
      // The keys that are their own control character.
      {"\r", Held::kShift, "\r"},
      {"\r", Held::kCtrl, "\n"},
      {"\r", Held::kAlt, Ext(28)},
      {"\b", Held::kShift, "\b"},
      {"\b", Held::kCtrl, "\x7f"},
      {"\b", Held::kAlt, Ext(14)},
      {"\t", Held::kShift, Ext(15)},
      {"\t", Held::kCtrl, Ext(148)},
      {"\t", Held::kAlt, Ext(165)},
      {"\x1b", Held::kShift, "\x1b"},
      {"\x1b", Held::kCtrl, "\x1b"},
      {"\x1b", Held::kAlt, Ext(1)},
  };
  for (const Case& c : cases) {
    // An extended key's last byte is its scan code, so that is what a failure prints. The cast
    // through unsigned char keeps 134 from printing as a negative number where char is signed.
    EXPECT_EQ(Modified(c.plain, c.held), c.key)
        << static_cast<int>(static_cast<unsigned char>(c.plain.back())) << " held "
        << static_cast<int>(c.held);
  }
}

// Letters give one key in either case, and a shifted character gives the key it is typed with. A
// space stays itself, while control characters and bytes above 0x7e have no key here and give
// nullopt.
TEST(KeysTest, AltWithTheKeyOfACharacter) {
  EXPECT_EQ(AltWith('q'), Ext(16));
  EXPECT_EQ(AltWith('P'), Ext(25));
  EXPECT_EQ(AltWith('l'), Ext(38));
  EXPECT_EQ(AltWith('M'), Ext(50));
  EXPECT_EQ(AltWith('0'), Ext(129));
  EXPECT_EQ(AltWith('@'), Ext(121));
  EXPECT_EQ(AltWith('+'), Ext(131));
  EXPECT_EQ(AltWith(' '), " ");
  EXPECT_EQ(AltWith('\x01'), std::nullopt);
  EXPECT_EQ(AltWith('\x7f'), std::nullopt);
  EXPECT_EQ(AltWith('\x82'), std::nullopt);
}

TEST(KeysTest, CtrlWithTheKeyOfACharacter) {
  struct Case {
    char typed;
    std::optional<Text> key;
  };
  // Letters and brackets keep their low five bits: 'J' is 0x4a and gives 0x0a, '{' is 0x7b and
  // gives 0x1b. The digits 6 and 2 and the '-' don't fit that rule and share the result of '^',
  // '@' and '_'.
  const Case cases[] = {
      {'a', "\x01"},       {'J', "\x0a"},       {'z', "\x1a"},          {'[', "\x1b"},
      {'{', "\x1b"},       {'\\', "\x1c"},      {']', "\x1d"},          {'6', "\x1e"},
      {'^', "\x1e"},       {'-', "\x1f"},       {'_', "\x1f"},          {'2', Ext(3)},
      {'@', Ext(3)},       {' ', " "},          {'1', std::nullopt},    {'=', std::nullopt},
      {';', std::nullopt}, {'/', std::nullopt}, {'\x82', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CtrlWith(c.typed), c.key) << c.typed;
}

}  // namespace
}  // namespace console::key
