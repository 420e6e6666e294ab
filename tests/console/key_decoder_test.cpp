// The key decoder: terminal bytes to key texts, sequences split anywhere,
// the Esc wait, UTF-8, the terminal's own sequences, and junk.
#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/console/decoded_keys.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<Text>;

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// Short for key::Extended: code 0 and a scan code.
constexpr auto& Ext = key::Extended;
// The extended keys of consecutive scan codes from `first`.
Keys ExtFrom(int first, int count) {
  Keys keys;
  for (int code = first; code < first + count; ++code)
    keys.push_back(Ext(static_cast<unsigned char>(code)));
  return keys;
}
// Esc before each character: what a terminal sends for Alt with each key.
std::string EscBeforeEach(std::string_view chars) {
  std::string bytes;
  for (const char c : chars) bytes += std::string("\x1b") + c;
  return bytes;
}

const std::vector<Case>& Sequences() {
  static const std::vector<Case> cases = {
      // Characters and control keys.
      {"printable ASCII", "aZ9 ~", {"a", "Z", "9", " ", "~"}},
      {"Enter as CR and keypad Enter", "\r\x1bOM", {key::kEnter, key::kEnter}},
      {"LF is Ctrl+J, not Enter", "\n", {"\n"}},
      {"Backspace as DEL and ^H", "\x7f\x08", {key::kBackspace, key::kBackspace}},
      {"Tab", "\t", {key::kTab}},
      {"other Ctrl keys keep their code", "\x01\x13\x11\x1a", {"\x01", "\x13", "\x11", "\x1a"}},
      {"NUL (Ctrl+2, Ctrl+@, Ctrl+Space) is Ctrl+2", std::string("a\0b", 3), {"a", Ext(3), "b"}},
      {"Ctrl+\\ ] 6 - are their codes, Ctrl+[ is Esc",
       "\x1c\x1d\x1e\x1f\x1b",
       {"\x1c", "\x1d", "\x1e", "\x1f", key::kEsc}},
      // Cursor keys in both cursor modes, with and without modifiers.
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {key::kUp, key::kDown, key::kRight, key::kLeft}},
      {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::kHome, key::kEnd, key::kHome, key::kEnd}},
      // Cursor and function keys with Shift (;2), Alt (;3) and Ctrl (;5).
      {"Ctrl with Left, Right, End, PgDn, Home, PgUp",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
       {Ext(115), Ext(116), Ext(117), Ext(118), Ext(119), Ext(132)}},
      {"Ctrl with Up, Down, Ins, Del",
       "\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~",
       {Ext(141), Ext(145), Ext(146), Ext(147)}},
      {"Alt with the cursor and editing keys",
       "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b["
       "3;3~",
       {Ext(152), Ext(160), Ext(155), Ext(157), Ext(151), Ext(159), Ext(153), Ext(161), Ext(162),
        Ext(163)}},
      {"Shift with the cursor and editing keys gives the plain key",
       "\x1b[1;2A\x1b[1;2D\x1b[1;2H\x1b[5;2~\x1b[3;2~",
       {key::kUp, key::kLeft, key::kHome, key::kPgUp, key::kDel}},
      {"Shift+F1..F10",
       "\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~\x1b[20;2~"
       "\x1b[21;2~",
       ExtFrom(84, 10)},
      {"Ctrl+F1..F10",
       "\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S\x1b[15;5~\x1b[17;5~\x1b[18;5~\x1b[19;5~\x1b[20;5~"
       "\x1b[21;5~",
       ExtFrom(94, 10)},
      {"Alt+F1..F10",
       "\x1b[1;3P\x1b[1;3Q\x1b[1;3R\x1b[1;3S\x1b[15;3~\x1b[17;3~\x1b[18;3~\x1b[19;3~\x1b[20;3~"
       "\x1b[21;3~",
       ExtFrom(104, 10)},
      {"F11 and F12 with Shift, Ctrl, Alt",
       "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~", ExtFrom(135, 6)},
      {"Alt before Ctrl before Shift; Meta as Alt",
       "\x1b[1;7D\x1b[1;6D\x1b[1;4P\x1b[1;8H\x1b[1;9A",
       {Ext(155), Ext(115), Ext(104), Ext(151), Ext(152)}},
      {"old xterm's modified F keys", "\x1bO5Q\x1bO2P\x1bO3S", {Ext(95), Ext(84), Ext(107)}},
      {"Shift-Tab with Shift and Ctrl", "\x1b[1;2Z\x1b[1;5Z", {Ext(15), Ext(148)}},
      {"the keypad Enter with Ctrl and Alt is Enter with them", "\x1bO5M\x1bO3M", {"\n", Ext(28)}},
      {"no modifier written as 1 or left out",
       "\x1b[1;1A\x1b[;D\x1b[1;C",
       {key::kUp, key::kLeft, key::kRight}},
      {"unknown modifiers and more numbers", "\x1b[1;17A\x1b[1;2;3A\x1b[2;5A\x1b[99;5~j", {"j"}},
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
       {Ext(133), Ext(134), Ext(15)}},
      // Sequences no key sends are dropped whole.
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", {"x"}},
      {"a terminal's answer", "\x1b[?1;2cy", {"y"}},
      {"unknown numbers and finals", "\x1b[99~\x1b[2A\x1bOx\x1b[[Z\x1b[1$~k", {"k"}},
      {"an over-long sequence", "\x1b[" + std::string(200, '1') + "~q", {"q"}},
      // Esc with another key in one go: Alt with that key, by keyboard row.
      {"Alt with Q..P", EscBeforeEach("qwertyuiop"), ExtFrom(16, 10)},
      {"Alt with A..L", EscBeforeEach("asdfghjkl"), ExtFrom(30, 9)},
      {"Alt with Z..M", EscBeforeEach("zxcvbnm"), ExtFrom(44, 7)},
      {"Alt with Shift and a letter",
       EscBeforeEach("QPALZM"),
       {Ext(16), Ext(25), Ext(30), Ext(38), Ext(44), Ext(50)}},
      {"Alt with 1..9, 0, - and =", EscBeforeEach("1234567890-="), ExtFrom(120, 12)},
      {"Alt with Shift and the top row",
       EscBeforeEach("!)_+"),
       {Ext(120), Ext(129), Ext(130), Ext(131)}},
      {"Alt with the other character keys",
       EscBeforeEach("[];'`\\,./"),
       {Ext(26), Ext(27), Ext(39), Ext(40), Ext(41), Ext(43), Ext(51), Ext(52), Ext(53)}},
      {"Alt with Enter, Backspace, Tab",
       "\x1b\r\x1b\x7f\x1b\x08\x1b\t",
       {Ext(28), Ext(14), Ext(14), Ext(165)}},
      {"Alt+Space is a space", "\x1b ", {" "}},
      {"Ctrl+Alt with a letter is Alt with it",
       "\x1b\x01\x1b\x1a\x1b\n",
       {Ext(30), Ext(44), Ext(36)}},
      {"Ctrl+Alt with other keys gives nothing", std::string("\x1b\x1c\x1b\x1f\x1b\0k", 7), {"k"}},
      {"Alt with a character beyond ASCII gives the character", "\x1b\xc3\xa9", {"\x82"}},
      {"Esc Esc is Alt+Esc", "\x1b\x1b", {Ext(1)}},
      {"Esc Esc Esc: Alt+Esc, Esc", "\x1b\x1b\x1b", {Ext(1), key::kEsc}},
      {"Esc Esc then a letter: Alt+Esc, the letter", "\x1b\x1bx", {Ext(1), "x"}},
      {"Esc before a sequence is Alt with its key",
       "\x1b\x1b[A\x1b\x1bOP\x1b\x1b[6~\x1b\x1b[[A",
       {Ext(152), Ext(104), Ext(161), Ext(104)}},
      {"Esc before a sequence with a modifier: Alt counts first", "\x1b\x1b[1;5D", {Ext(155)}},
      {"Esc before a sequence no key sends", "\x1b\x1b[99~x", {"x"}},
      {"a control byte ends a sequence", "\x1b[1\rz", {key::kEnter, "z"}},
      // UTF-8 to code page 437.
      {"accented letters", "\xc3\xa9\xc3\xbc\xc3\x84", {"\x82", "\x81", "\x8e"}},
      {"box and shade glyphs", "\xe2\x95\x94\xe2\x96\x91", {"\xc9", "\xb0"}},
      {"no-break space", "\xc2\xa0", {"\xff"}},
      {"glyphs outside code page 437 and below 128", "\xe2\x82\xac\xe2\x98\xba", {}},
      {"broken UTF-8", "\xc3(\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xff.", {"(", "."}},
      {"overlong forms of e acute and a box corner", "\xe0\x83\xa9\xf0\x82\x95\x94", {}},
      {"a character broken off by the next", "\xe2\x95\xc3\xa9", {"\x82"}},
  };
  return cases;
}

TEST(KeyDecoderTest, DecodesSequencesPushedAtOnce) {
  for (const Case& c : Sequences()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, DecodesSequencesSplitAnywhere) {
  for (const Case& c : Sequences()) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder(true, kTestEscDelay);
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
  KeyDecoder decoder(true, kTestEscDelay);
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

// Esc and a key that comes after the delay are two keys, whether or not
// the wait was declared over in between; within the delay, up to its end,
// they are Alt with the key. So is Esc again: Alt+Esc, or Esc twice.
TEST(KeyDecoderTest, EscAndALaterKeyAreTwoKeys) {
  struct Timed {
    const char* what;
    std::string second;
    Nanos second_at;
    bool wait_declared;
    Keys keys;
  };
  const Timed cases[] = {
      {"within the delay", "x", 24ms, false, {Ext(45)}},
      {"at the end of the delay", "x", 25ms, false, {Ext(45)}},
      {"at the end of the delay, wait declared over", "x", 25ms, true, {key::kEsc, "x"}},
      {"after the delay, no wait declared", "x", 26ms, false, {key::kEsc, "x"}},
      {"long after, no wait declared", "x", 3s, false, {key::kEsc, "x"}},
      {"Esc within the delay", "\x1b", 24ms, false, {Ext(1)}},
      {"Esc at the end of the delay", "\x1b", 25ms, false, {Ext(1)}},
      {"Esc at the end of the delay, wait declared over",
       "\x1b",
       25ms,
       true,
       {key::kEsc, key::kEsc}},
      {"Esc after the delay", "\x1b", 26ms, false, {key::kEsc, key::kEsc}},
  };
  for (const Timed& c : cases) {
    KeyDecoder decoder(true, kTestEscDelay);
    KeyBuffer buffer;
    decoder.Push("\x1b", 0ms, buffer);
    if (c.wait_declared) decoder.WaitOver(c.second_at, buffer);
    decoder.Push(c.second, c.second_at, buffer);
    decoder.WaitOver(c.second_at + kTestEscDelay, buffer);
    EXPECT_EQ(Take(buffer), c.keys) << c.what;
  }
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
      {"Esc and an introducer: Alt+[", "\x1b[", {Ext(26)}},
      {"SS3 introducer: Alt+O", "\x1bO", {Ext(24)}},
      {"Esc Esc: Alt+Esc", "\x1b\x1b", {Ext(1)}},
      {"Esc Esc and an introducer: Alt+[", "\x1b\x1b[", {Ext(26)}},
      {"Esc Esc and a sequence cut short", "\x1b\x1b[1;", {}},
      {"a sequence cut short", "\x1b[1;", {}},
      {"an over-long sequence", "\x1b[" + std::string(100, '2'), {}},
      {"a UTF-8 character cut short", "\xe2\x95", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kTestEscDelay);
    KeyBuffer buffer;
    decoder.Push(c.bytes, 0ms, buffer);
    decoder.WaitOver(kTestEscDelay, buffer);
    EXPECT_EQ(decoder.HeldUntil(), std::nullopt) << c.what;
    decoder.Push("A", 30ms, buffer);  // now a key of its own
    Keys expected = c.keys;
    expected.push_back("A");
    EXPECT_EQ(Take(buffer), expected) << c.what;
  }
}

// A byte no character can continue with is told at once: nothing is held
// for the Esc delay, and the next key comes straight away.
TEST(KeyDecoderTest, BrokenUtf8IsNotHeld) {
  const Case cases[] = {
      {"overlong of three bytes", "\xe0\x83", {}},
      {"overlong of four bytes", "\xf0\x82", {}},
      {"a surrogate", "\xed\xa0", {}},
      {"past U+10FFFF", "\xf4\x90", {}},
      {"a lead broken off by a lead, then ASCII", "\xc3\xc3(", {"("}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kTestEscDelay);
    KeyBuffer buffer;
    decoder.Push(c.bytes, 0ms, buffer);
    EXPECT_EQ(decoder.HeldUntil(), std::nullopt) << c.what;
    EXPECT_EQ(Take(buffer), c.keys) << c.what;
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
      {"held prefix given up: Alt+X", "\x1bX", {Ext(45)}},
      {"own sequence after Esc: Alt with its key", "\x1b\x1bH", {Ext(151)}},
      {"held prefix after Esc that completes", "\x1b\x1bXYZ", {Ext(113)}},
      {"control bytes keep their meaning", "\x08", {key::kBackspace}},
      {"a sequence with no key is ignored: Alt+Q", "\x1bQ", {Ext(16)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, kTestEscDelay, terminal);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys) << c.what;
  }
}

// A terminal's own sequence may begin Esc Esc: that is its key, and when
// it does not come, Esc Esc is Alt+Esc once the delay is over, and nothing
// stays held.
TEST(KeyDecoderTest, HeldEscEscGivenUpWhole) {
  const std::vector<KeySequence> terminal = {{"\x1b\x1bH", key::kUp}};
  KeyDecoder decoder(true, kTestEscDelay, terminal);
  EXPECT_EQ(Decode(decoder, "\x1b\x1bH"), Keys{key::kUp});
  KeyBuffer keys;
  decoder.Push("\x1b\x1b", 1s, keys);
  EXPECT_TRUE(keys.Empty());
  decoder.WaitOver(1s + kTestEscDelay, keys);
  EXPECT_EQ(Take(keys), Keys{Ext(1)});
  EXPECT_FALSE(decoder.HeldUntil().has_value());
}

// A terminal's own sequence may go on from Esc with a byte beyond ASCII:
// when it does not come, that byte starts a character of its own, which the
// same wait gives up too, its time being up as well.
TEST(KeyDecoderTest, HeldEscAndLeadGivenUpInOneWait) {
  const std::vector<KeySequence> terminal = {{"\x1b\xc3\xa9!", key::kDown}};
  KeyDecoder decoder(true, kTestEscDelay, terminal);
  KeyBuffer keys;
  decoder.Push("\x1b\xc3", 0ms, keys);
  decoder.WaitOver(kTestEscDelay, keys);
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(decoder.HeldUntil(), std::nullopt);
}

// Random bytes in random pieces never crash the decoder, never make a key
// text that is not one character or 0 and a scan code, and never hold on.
TEST(KeyDecoderTest, SurvivesRandomBytes) {
  std::mt19937 random(20261);
  std::uniform_int_distribution<int> byte(0, 255), piece(1, 40), pick(0, 7);
  const std::string likely = "\x1b[O;1~\xc3\xe2";
  KeyDecoder decoder(true, kTestEscDelay);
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
  decoder.WaitOver(now + kTestEscDelay, buffer);
  EXPECT_EQ(decoder.HeldUntil(), std::nullopt);
  EXPECT_GT(keys_seen, 100000);
}

}  // namespace
}  // namespace console
