// The share line: the game, the words and the points, exactly.
#include "game/share_line.hpp"

#include <gtest/gtest.h>

#include "tests/game/word_text.hpp"

namespace game {
namespace {

const std::vector<int> kOne = {12, 11, 9, 0, 10, 0, 3, 5, 4, 0};
const std::vector<int> kTwo = {0, 0, 0, 0, 0, 0, 0, 0, 0, 12};

TEST(ShareLine, Texts) {
  const GameCode code{0x3de624d3aa};
  const CodedGame coded{code, std::nullopt};
  const CodedGame daily{code, CalendarDate{2026, 12, 18}};
  const WordListId built_in;
  const WordListId dictionary{WordListId::Kind::kDictionary, ""};
  const WordListId own{WordListId::Kind::kOwn, "3f9a1c2e"};
  const std::vector<int> players[] = {kOne, kTwo};
  const struct {
    CodedGame game;
    WordListId words;
    std::size_t players;
    const char* line;
  } cases[] = {
      {coded, built_in, 1,
       "Lettervloed spel 7QK2-9MXA | ingebouwde woorden | Speler 1: 54 (12 11 9 0 10 0 3 5 4 0)"},
      {daily, built_in, 2,
       "Lettervloed dag 2026-12-18 | ingebouwde woorden | Speler 1: 54 (12 11 9 0 10 0 3 5 4 0) "
       "| Speler 2: 12 (0 0 0 0 0 0 0 0 0 12)"},
      {coded, dictionary, 1,
       "Lettervloed spel 7QK2-9MXA | hele woordenboek | Speler 1: 54 (12 11 9 0 10 0 3 5 4 0)"},
      {coded, own, 1,
       "Lettervloed spel 7QK2-9MXA | eigen lijst 3f9a1c2e | Speler 1: 54 (12 11 9 0 10 0 3 5 4 0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShareLine(c.game, c.words, std::span(players).first(c.players)), c.line);
  }
}

WordListId OwnListOf(std::string_view file) {
  return OwnWordList(ReadWordText(file).letters);
}

TEST(ShareLine, AnOwnListIsKnownByItsWords) {
  // FNV-1a of "COORDINATIESZONNEBLOEMEN", computed apart from this program.
  const WordListId own = OwnListOf("zonnebloemen\nco\xc3\xb6rdinaties\n");
  EXPECT_EQ(own.kind, WordListId::Kind::kOwn);
  EXPECT_EQ(own.fingerprint, "39cabef3");
  // The same words written otherwise: without the diaeresis, with other
  // lines around them, Windows line ends, in another order.
  EXPECT_EQ(OwnListOf("# mijn lijst\r\nzonnebloemen\r\nfiets\r\ncoordinaties\r\n").fingerprint,
            own.fingerprint);
  EXPECT_NE(OwnListOf("zonnebloemen\n").fingerprint, own.fingerprint);
}

}  // namespace
}  // namespace game
