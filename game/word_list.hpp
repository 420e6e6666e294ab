// The 360 words and the draw of a turn's word.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console/cp437.hpp"

namespace game {

inline constexpr int kWordCount = 360;

struct WordStore {
  std::array<console::Text, kWordCount + 1> WordList;  // 1..360; element 0 stays empty
  console::Text CurrentWord;                           // the word of this turn
};
inline WordStore Words;

// The built-in table, in index order 1..360.
std::span<const std::string_view> WordTable();

// Exactly twelve capitals A..Z: a word of the list, or a valid answer.
bool IsTwelveCapitals(std::string_view word);

// True when `words` are 360 distinct words of twelve capitals A..Z in
// strictly increasing order, from AANKONDIGING to ZWANGERSCHAP.
bool IsSoundWordTable(std::span<const std::string_view> words);

// Draws CurrentWord with one random number.
void ChooseWord();

// A whole number 1..n from a random number r in [0, 1).
inline int RandomWhole(double r, int n) {
  return 1 + static_cast<int>(r * n);
}

}  // namespace game
