// The key texts of keys with Shift, Ctrl or Alt held, as any backend builds
// them: the strongest modifier, modified cursor and function keys, and Alt
// with the key of a character.
#include "console/keys.hpp"

#include <gtest/gtest.h>

namespace console::key {
namespace {

Text Ext(int code) {
  return Text{'\0', static_cast<char>(code)};
}

TEST(KeysTest, AltBeforeCtrlBeforeShift) {
  EXPECT_EQ(Strongest(false, false, false), Held::kNone);
  EXPECT_EQ(Strongest(true, false, false), Held::kShift);
  EXPECT_EQ(Strongest(true, true, false), Held::kCtrl);
  EXPECT_EQ(Strongest(true, true, true), Held::kAlt);
  EXPECT_EQ(Strongest(false, true, true), Held::kAlt);
}

TEST(KeysTest, ModifiedKeys) {
  struct Case {
    Text plain;
    Held held;
    Text key;
  };
  const Case cases[] = {
      {Ext(59), Held::kShift, Ext(84)}, {Ext(68), Held::kShift, Ext(93)},
      {Ext(59), Held::kCtrl, Ext(94)},  {Ext(68), Held::kAlt, Ext(113)},
      {Ext(75), Held::kCtrl, Ext(115)}, {Ext(73), Held::kCtrl, Ext(132)},
      {Ext(75), Held::kShift, Ext(75)}, {Ext(72), Held::kAlt, Ext(152)},
      {Ext(134), Held::kAlt, Ext(140)}, {Ext(15), Held::kCtrl, Ext(148)},
      {Ext(80), Held::kNone, Ext(80)},  {"\r", Held::kCtrl, "\r"},
      {"a", Held::kAlt, "a"},           {Ext(16), Held::kCtrl, Ext(16)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Modified(c.plain, c.held), c.key)
        << static_cast<int>(static_cast<unsigned char>(c.plain.back())) << " held "
        << static_cast<int>(c.held);
  }
}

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

}  // namespace
}  // namespace console::key
