// The key decoder: terminal bytes to key texts, sequences split anywhere,
// the Esc wait, UTF-8, the terminal's own sequences, and junk.
#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<Text>;

constexpr Nanos kDelay = 25ms;

Keys Take(KeyBuffer& buffer) {
  Keys keys;
  while (!buffer.Empty()) keys.push_back(buffer.Pop());
  return keys;
}

// Keys from `bytes` arriving at once, with the wait declared over long after.
Keys Decode(KeyDecoder& decoder, std::string_view bytes) {
  KeyBuffer buffer;
  decoder.Push(bytes, 0ms, buffer);
  decoder.WaitOver(1s, buffer);
  return Take(buffer);
}
Keys Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8, kDelay);
  return Decode(decoder, bytes);
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

const Text kShiftTab = key::Extended('\x0f');
const Text kF11 = key::Extended(static_cast<char>(133));
const Text kF12 = key::Extended(static_cast<char>(134));

const std::vector<Case>& Sequences() {
  static const std::vector<Case> cases = {
      // Characters and control keys.
      {"printable ASCII", "aZ9 ~", {"a", "Z", "9", " ", "~"}},
      {"Enter as CR, LF and keypad Enter", "\r\n\x1bOM", {key::kEnter, key::kEnter, key::kEnter}},
      {"Backspace as DEL and ^H", "\x7f\x08", {key::kBackspace, key::kBackspace}},
      {"Tab", "\t", {key::kTab}},
      {"other Ctrl keys keep their code", "\x01\x13\x11\x1a", {"\x01", "\x13", "\x11", "\x1a"}},
      {"Ctrl-Space is dropped", std::string("a\0b", 3), {"a", "b"}},
      // Cursor keys in both cursor modes, with and without modifiers.
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::kHome, key::kEnd, key::kHome, key::kEnd}},
      {"modified keys give the plain key",
       "\x1b[1;5A\x1b[1;2D\x1b[3;5~\x1b[1;2P\x1bO5Q",
       {key::kUp, key::kLeft, key::kDel, key::F(1), key::F(2)}},
      // Editing keys and function keys by number.
      {"VT220 editing keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {key::kHome, key::kIns, key::kDel, key::kEnd, key::kPgUp, key::kPgDn}},
      {"rxvt Home and End", "\x1b[7~\x1b[8~", {key::kHome, key::kEnd}},
      {"F1..F5 by number",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {key::F(1), key::F(2), key::F(3), key::F(4), key::F(5)}},
      {"F6..F10 by number",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {key::F(6), key::F(7), key::F(8), key::F(9), key::F(10)}},
      {"F1..F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::F(1), key::F(2), key::F(3), key::F(4)}},
      {"Linux console F1..F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {key::F(1), key::F(2), key::F(3), key::F(4), key::F(5)}},
      {"F11, F12 and Shift-Tab by their scan codes",
       "\x1b[23~\x1b[24~\x1b[Z",
       {kF11, kF12, kShiftTab}},
      // Sequences no key sends are dropped whole.
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", {"x"}},
      {"a terminal's answer", "\x1b[?1;2cy", {"y"}},
      {"unknown numbers and finals", "\x1b[99~\x1b[2A\x1bOx\x1b[[Z\x1b[1$~k", {"k"}},
      {"an over-long sequence", "\x1b[" + std::string(200, '1') + "~q", {"q"}},
      // Esc before other bytes.
      {"Esc then a sequence", "\x1b\x1b[A", {key::kEsc, key::kUp}},
      {"Esc then a letter (also Alt)", "\x1bx", {key::kEsc, "x"}},
      {"Esc then Enter", "\x1b\r", {key::kEsc, key::kEnter}},
      {"a control byte ends a sequence", "\x1b[1\rz", {key::kEnter, "z"}},
      // UTF-8 to code page 437.
      {"accented letters", "\xc3\xa9\xc3\xbc\xc3\x84", {"\x82", "\x81", "\x8e"}},
      {"box and shade glyphs", "\xe2\x95\x94\xe2\x96\x91", {"\xc9", "\xb0"}},
      {"no-break space", "\xc2\xa0", {"\xff"}},
      {"glyphs outside code page 437 and below 128", "\xe2\x82\xac\xe2\x98\xba", {}},
      {"broken UTF-8", "\xc3(\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xff.", {"(", "."}},
  };
  return cases;
}

TEST(KeyDecoderTest, DecodesSequencesPushedAtOnce) {
  for (const Case& c : Sequences()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, DecodesSequencesSplitAnywhere) {
  for (const Case& c : Sequences()) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder(true, kDelay);
      KeyBuffer buffer;
      decoder.Push(std::string_view(c.bytes).substr(0, split), 0ms, buffer);
      decoder.WaitOver(10ms, buffer);  // a wait that ended early
      decoder.Push(std::string_view(c.bytes).substr(split), 10ms, buffer);
      decoder.WaitOver(1s, buffer);
      EXPECT_EQ(Take(buffer), c.keys) << c.what << ", split at " << split;
    }
  }
}

TEST(KeyDecoderTest, LoneEscWaitsForTheDelay) {
  KeyDecoder decoder(true, kDelay);
  KeyBuffer buffer;
  EXPECT_EQ(decoder.HeldUntil(), std::nullopt);
  decoder.Push("\x1b", 100ms, buffer);
  EXPECT_EQ(decoder.HeldUntil(), 125ms);
  decoder.WaitOver(124ms, buffer);
  EXPECT_TRUE(buffer.Empty());
  decoder.WaitOver(125ms, buffer);
  EXPECT_EQ(Take(buffer), Keys{key::kEsc});
  EXPECT_EQ(decoder.HeldUntil(), std::nullopt);
}

TEST(KeyDecoderTest, DelayCountsFromTheLastByte) {
  KeyDecoder decoder(true, 100ms);
  KeyBuffer buffer;
  decoder.Push("\x1b", 0ms, buffer);
  decoder.Push("[", 60ms, buffer);
  EXPECT_EQ(decoder.HeldUntil(), 160ms);
  decoder.WaitOver(120ms, buffer);
  decoder.Push("B", 120ms, buffer);
  EXPECT_EQ(Take(buffer), Keys{key::kDown});
}

TEST(KeyDecoderTest, HeldBytesGivenUpAfterTheDelay) {
  const Case cases[] = {
      {"Esc and an introducer", "\x1b[", {key::kEsc, "["}},
      {"SS3 introducer", "\x1bO", {key::kEsc, "O"}},
      {"a sequence cut short", "\x1b[1;", {}},
      {"an over-long sequence", "\x1b[" + std::string(100, '2'), {}},
      {"a UTF-8 character cut short", "\xe2\x95", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kDelay);
    KeyBuffer buffer;
    decoder.Push(c.bytes, 0ms, buffer);
    decoder.WaitOver(kDelay, buffer);
    EXPECT_EQ(decoder.HeldUntil(), std::nullopt) << c.what;
    decoder.Push("A", 30ms, buffer);  // now a key of its own
    Keys expected = c.keys;
    expected.push_back("A");
    EXPECT_EQ(Take(buffer), expected) << c.what;
  }
}

TEST(KeyDecoderTest, WithoutUtf8HighBytesAreDropped) {
  EXPECT_EQ(Decode("a\xc3\xa9"
                   "b\xe9",
                   false),
            (Keys{"a", "b"}));
}

TEST(KeyDecoderTest, TerminalSequencesComeFirst) {
  const std::vector<KeySequence> terminal = {
      {"\x1bH", key::kHome},    // known to no common table
      {"\x1b[11~", key::F(5)},  // the terminal's word over the common table
      {"\x1bXYZ", key::F(10)},  // held while it may still come
      {"\x08", key::kLeft},     // a lone control byte is not taken
      {"\x1b[", key::kPgUp},    // nor the bare introducer of every sequence
      {"\x1bQ", Text{}},
  };
  const Case cases[] = {
      {"own sequence", "\x1bH", {key::kHome}},
      {"own over common", "\x1b[11~\x1b[12~", {key::F(5), key::F(2)}},
      {"held prefix that completes", "\x1bXYZ", {key::F(10)}},
      {"held prefix that breaks", "\x1bXYQ", {"Q"}},
      {"held prefix given up", "\x1bX", {key::kEsc, "X"}},
      {"control bytes keep their meaning", "\x08", {key::kBackspace}},
      {"a sequence with no key is ignored", "\x1bQ", {key::kEsc, "Q"}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kDelay, terminal);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys) << c.what;
  }
}

// A terminal's own sequence may begin Esc Esc: when it does not come, both
// Escs are keys once the delay is over, and nothing stays held.
TEST(KeyDecoderTest, HeldEscEscGivenUpWhole) {
  KeyDecoder decoder(true, kDelay, {{"\x1b\x1bH", key::kUp}});
  KeyBuffer keys;
  decoder.Push("\x1b\x1b", Nanos(0), keys);
  EXPECT_TRUE(keys.Empty());
  decoder.WaitOver(kDelay, keys);
  ASSERT_EQ(keys.Size(), 2u);
  EXPECT_EQ(keys.Pop(), key::kEsc);
  EXPECT_EQ(keys.Pop(), key::kEsc);
  EXPECT_FALSE(decoder.HeldUntil().has_value());
}

// Random bytes in random pieces never crash the decoder, never make a key
// text that is not one character or 0 and a scan code, and never hold on.
TEST(KeyDecoderTest, SurvivesRandomBytes) {
  std::mt19937 random(20261);
  std::uniform_int_distribution<int> byte(0, 255), piece(1, 40), pick(0, 7);
  const std::string likely = "\x1b[O;1~\xc3\xe2";
  KeyDecoder decoder(true, kDelay);
  Nanos now{0};
  int keys_seen = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    for (int n = piece(random); n > 0; --n) {
      const int b = byte(random);
      bytes.push_back(pick(random) < 3 ? likely[b % likely.size()] : static_cast<char>(b));
    }
    KeyBuffer buffer;
    decoder.Push(bytes, now, buffer);
    now += Nanos(pick(random) * 5ms);
    decoder.WaitOver(now, buffer);
    for (const Text& key : Take(buffer)) {
      ++keys_seen;
      const bool single = key.size() == 1 && key[0] != '\0';
      const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
      ASSERT_TRUE(single || extended) << "round " << round;
    }
  }
  KeyBuffer buffer;
  decoder.WaitOver(now + kDelay, buffer);
  EXPECT_EQ(decoder.HeldUntil(), std::nullopt);
  EXPECT_GT(keys_seen, 100000);
}

}  // namespace
}  // namespace console
