// A room's state, as kept for another referee: written and read back the
// same, and anything else refused, byte flips and cut-offs included.
#include "room/room_state.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace room {
namespace {

using console::room::Token;

// Byte i is first + 17 * i modulo 256, so nearby starts give distinct tokens whose hex can be
// checked by eye: TokenFrom(1) runs 01, 12, 23 up to ef, and its last byte, 1 + 255, wraps to 00.
Token TokenFrom(std::uint8_t first) {
  Token token{};
  for (std::size_t i = 0; i < token.size(); ++i)
    token[i] = static_cast<std::uint8_t>(first + i * 17);
  return token;
}

// The smallest state the tests use: seat 1 held and no game set. InAGame builds on it, so a change
// here also changes the text expected below.
RoomState AtTheMenu() {
  RoomState state;
  state.owner = "host-a/4242";
  state.words = BuiltInWords();
  state.seq = 77;
  state.seats[1] = KeptSeat{TokenFrom(1), true};
  return state;
}

// Two players at turn 6 (player 2's, round 3), seats 1, 2 and 4 held (4 is
// away), two watchers.
RoomState InAGame() {
  RoomState state = AtTheMenu();
  state.free = true;
  // Above 2'147'483'647, so a seq passed through a signed 32-bit integer would not survive.
  state.seq = 4'000'000'000u;
  state.seats[2] = KeptSeat{TokenFrom(2), true};
  state.seats[4] = KeptSeat{TokenFrom(4), false};
  state.watchers = {TokenFrom(9), TokenFrom(200)};
  // Two players, turn 6 still to be played. Points are indexed by player, so entry 0 stays empty.
  // Five turns are done: player 1 had 1, 3 and 5 (three scores), player 2 had 2 and 4 (two).
  state.game = KeptGame{*game::ParseGameCode("7QK2-9MXA"), {2, 6, {{{}, {12, 0, 7}, {3, 11}}}}};
  return state;
}

TEST(RoomState, ReadsBackAsWritten) {
  RoomState past_the_last = InAGame();
  // A game of one with its ten turns played, so the turn stands at 11. The parentheses matter: ten
  // scores of 12, where braces would give the two scores 10 and 12.
  past_the_last.game->at = {1, 11, {{{}, std::vector(10, 12)}}};
  for (const RoomState& state : {AtTheMenu(), InAGame(), past_the_last}) {
    const std::string text = EncodeState(state);
    const console::room::Decoded<RoomState> back = DecodeState(text);
    ASSERT_TRUE(back.message) << back.refusal << "\n" << text;
    EXPECT_EQ(*back.message, state) << text;
  }
}

// Pins the text itself, since a round trip would still pass if writer and reader changed together.
// The game line holds code, players, turn, player and round; each points line holds player, sum
// and scores, as in 19 = 12 + 0 + 7.
TEST(RoomState, IsTheLinesDocumented) {
  EXPECT_EQ(EncodeState(InAGame()),
            "kamerstand 1\n"
            "eigenaar host-a/4242\n"
            "vrij 1\n"
            "woorden " +
                BuiltInWords() +
                "\n"
                "seq 4000000000\n"
                "zit 1 0112233445566778899aabbccddeef00 1\n"
                "zit 2 02132435465768798a9bacbdcedff001 1\n"
                "zit 4 0415263748596a7b8c9daebfd0e1f203 0\n"
                "kijker 091a2b3c4d5e6f8091a2b3c4d5e6f708\n"
                "kijker c8d9eafb0c1d2e3f5061728394a5b6c7\n"
                "spel 7QK29MXA 2 6 2 3\n"
                "punten 1 19 12 0 7\n"
                "punten 2 14 3 11\n");
}

TEST(RoomState, RefusesWhatIsNoState) {
  const std::string good = EncodeState(InAGame());
  // Replaces the first occurrence only. The check on the position catches a case whose text no
  // longer occurs in the good state, which would otherwise show up just as an exception from
  // replace.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Edits keep the rest plausible, so that one rule is tested: 32 is the true sum of 12, 0 and 20,
  // but 20 exceeds the twelve letters.
  const struct {
    std::string text;
    const char* what;
  } cases[] = {
      {"", "nothing"},
      {with("kamerstand 1", "kamerstand 2"), "another version"},
      {with("eigenaar host-a/4242\n", ""), "no owner"},
      {with("eigenaar host-a/4242", "eigenaar host a"), "an owner of two words"},
      {with("vrij 1", "vrij 2"), "free neither 0 nor 1"},
      {with("woorden ", "woorden 0"), "a fingerprint of nine digits"},
      {with("seq 4000000000", "seq 4294967296"), "a seq beyond 32 bits"},
      {with("seq 4000000000", "seq 04000000000"), "a leading zero"},
      {with("seq 4000000000", "seq -1"), "a negative seq"},
      {with("zit 1 ", "zit 3 "), "seats out of order"},
      {with("zit 2 02", "zit 2 0G"), "a token not of hex digits"},
      {with("zit 2 02", "zit 2 0A"), "capitals in a token"},
      {with("zit 4 ", "zit 5 "), "seat 5"},
      {with("zit 1 0112233445566778899aabbccddeef00 1\n", ""), "no seat 1"},
      {with("spel 7QK29MXA", "spel 7QK2-9MXA"), "a code with its hyphen"},
      {with("spel 7QK29MXA 2 6 2 3", "spel 7QK29MXA 2 6 1 3"), "the wrong player"},
      {with("spel 7QK29MXA 2 6 2 3", "spel 7QK29MXA 2 6 2 4"), "the wrong round"},
      {with("spel 7QK29MXA 2 6 2 3", "spel 7QK29MXA 2 7 1 4"), "turns that were not played"},
      {with("punten 1 19", "punten 1 20"), "a score not the sum of its points"},
      {with("punten 1 19 12 0 7", "punten 1 32 12 0 20"), "more points than letters"},
      {with("punten 2 14 3 11\n", ""), "a player's line missing"},
      {good + "kijker 091a2b3c4d5e6f8091a2b3c4d5e6f708\n", "a line after the game"},
      {good + "\n", "an empty line at the end"},
      {good + std::string(kMaxStateBytes, ' '), "too long"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeState(c.text).message) << c.what << ":\n" << c.text;
  }
}

// Garbage in every byte: a state read from it is one that writes the same
// text back, never anything else.
TEST(RoomState, FlippedAndCutBytesAreRefusedOrReadBackExactly) {
  const std::string good = EncodeState(InAGame());
  // A fixed seed repeats the same garbage each run, so a failure can be reproduced.
  std::mt19937 random(23);
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = good;
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    // Cutting comes after the flips, which need a text that is not empty for their modulo. A cut
    // drops at least one byte and may leave none.
    if (random() % 4 == 0) text.resize(random() % text.size());
    const console::room::Decoded<RoomState> decoded = DecodeState(text);
    if (!decoded.message) {
      EXPECT_FALSE(decoded.refusal.empty());
      continue;
    }
    ++read;
    // Catches a reader that tolerates a second spelling, such as capitals in a token. A flip that
    // yields another valid digit may pass.
    EXPECT_EQ(EncodeState(*decoded.message), text);
  }
  // Cut at a line's end, a state is a shorter one; most garbage is none.
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 20000 / 2);
}

}  // namespace
}  // namespace room
