// The words of the game, the 360 built-in ones or a word file's, and the
// draw of a turn's word.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/cp437.hpp"
#include "game/game_state.hpp"

namespace game {

inline constexpr int kWordCount = 360;

// Words 1..Count() of twelve capitals each, kept one after the other;
// element 0 is empty and never drawn.
class NumberedWords {
 public:
  void Assign(std::string letters) { letters_ = std::move(letters); }
  int Count() const { return static_cast<int>(letters_.size() / kWordLength); }
  std::string_view operator[](int index) const {
    if (index == 0) return {};
    return std::string_view(letters_).substr(static_cast<std::size_t>(index - 1) * kWordLength,
                                             kWordLength);
  }

 private:
  std::string letters_;
};

struct WordStore {
  NumberedWords WordList;     // 1..360, or 1..N of a word file
  console::Text CurrentWord;  // the word of this turn
};
inline WordStore Words;

// The built-in table, in index order 1..360.
std::span<const std::string_view> WordTable();

// Exactly twelve capitals A..Z: a word of the list, or a valid answer.
bool IsTwelveCapitals(std::string_view word);

// True when `words` are 360 distinct words of twelve capitals A..Z in
// strictly increasing order, from AANKONDIGING to ZWANGERSCHAP.
bool IsSoundWordTable(std::span<const std::string_view> words);

// Draws CurrentWord from the WordList's words with one random number.
void ChooseWord();

// A whole number 1..n from a random number r in [0, 1).
inline int RandomWhole(double r, int n) {
  return 1 + static_cast<int>(r * n);
}

}  // namespace game
