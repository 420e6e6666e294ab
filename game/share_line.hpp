// The line to share after a game played with a code: the code (or the day),
// the word list, and each player's total and turn points, no words.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_code.hpp"

namespace game {

// Which words a game drew from, so that friends can see they had the same.
struct WordListId {
  enum class Kind { kBuiltIn, kDictionary, kOwn };
  Kind kind = Kind::kBuiltIn;
  std::string fingerprint;  // kOwn: eight hex digits of the words
  friend bool operator==(const WordListId&, const WordListId&) = default;
};

// An own list, known by the top 32 bits of the 64-bit FNV-1a hash of its
// usable words in order (twelve capitals each, one after the other): the
// same words give the same fingerprint whatever the file's bytes were.
WordListId OwnWordList(std::string_view letters);

// The words as the share line names them: "ingebouwde woorden", "hele
// woordenboek" or "eigen lijst 3f9a1c2e".
std::string WordListText(const WordListId& words);

// For example
//   Lettervloed spel 7QK2-9MXA | ingebouwde woorden | Speler 1: 54 (12 11 9 0 10 0 3 5 4 0)
// with "dag 2026-12-18" for the day's game, "hele woordenboek" or
// "eigen lijst 3f9a1c2e" for the words, and one "| Speler p: ..." per player.
// `turn_points`: player 1's points of each turn first.
std::string ShareLine(const CodedGame& game, const WordListId& words,
                      std::span<const std::vector<int>> turn_points);

}  // namespace game
