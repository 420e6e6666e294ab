// A word file of the player's own: UTF-8 text, one word a line, each word
// folded to capitals A..Z; the words of twelve letters are the game's. Bytes
// in, words out: opening and reading the file is for its caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.hpp"
#include "game/game_state.hpp"

namespace game {

// More distinct words than this and the file is refused: far more than any
// dictionary holds of twelve letters, and the memory stays a few megabytes.
inline constexpr std::size_t kMaxFileWords = 100'000;
// A longer line is no word list's: the file is refused.
inline constexpr std::size_t kMaxLineBytes = 4096;

// Why a line that holds something other than a comment is not a word of the game.
enum class SkipReason { kLength, kNotALetter, kName, kDuplicate };
inline constexpr std::size_t kSkipReasons = 4;
inline constexpr std::size_t kExamplesPerReason = 3;

struct SkipExample {
  std::uint64_t line = 0;
  std::string text;              // as written, shortened, controls as '?'; a duplicate's fold
  std::uint64_t first_line = 0;  // a duplicate: the line that has the word first
};

// Why a file cannot be used at all, for a caller that says it in words of its own.
enum class FileFault { kNone, kNotText, kLongLine, kNotUtf8, kTooManyWords };

struct WordFileContents {
  std::string error;                   // why the file cannot be used at all; empty when read
  FileFault fault = FileFault::kNone;  // the same, by kind
  std::string letters;                 // the usable words in order A..Z, twelve capitals each
  std::array<std::uint64_t, kSkipReasons> skipped{};            // lines, by reason
  std::array<std::vector<SkipExample>, kSkipReasons> examples;  // the first few, by reason

  std::size_t WordCount() const { return letters.size() / kWordLength; }
};

// Words of twelve capitals, one after the other, as a word file: one a line.
std::string WordLines(std::string_view letters);

// Reads a word file piece by piece: memory stays bounded whatever the
// length of the file.
class WordFileReader {
 public:
  WordFileReader();
  // The next bytes of the file. Returns false once the file is found bad.
  bool Feed(std::string_view bytes);
  // The end of the file: its last line counts without a line end.
  WordFileContents Finish();

 private:
  struct Entry {
    std::array<char, kWordLength> word;
    std::uint32_t line;  // clamped: only a duplicate's example shows it
  };

  std::size_t TakeLetters(std::string_view bytes, std::size_t from);
  void TakeByte(unsigned char byte);
  void TakeCodePoint(char32_t code);
  void AddLetter(char capital, bool small);
  void Show(char32_t code);
  std::string Shown() const;
  void EndLine();
  void Take();
  void Skip(SkipReason reason);
  void Compact();
  void Fail(FileFault fault, std::string error);
  void FailAtLine(FileFault fault, std::string_view what);
  void FailLongLine();

  WordFileContents contents_;
  std::vector<Entry> entries_;
  bool lower_case_file_ = false;
  // Until a small letter comes, every word taken is in capitals, and all of
  // them, copies too, become names if one does.
  std::uint64_t capital_words_ = 0;
  bool too_many_capitals_ = false;  // more than can be held: none are
  bool failed_ = false;

  // The line being read.
  std::uint64_t line_ = 1;
  std::size_t line_bytes_ = 0;
  console::utf8::Decoder utf8_;
  char previous_letter_ = 0;  // A..Z or a..z, when the last character was one
  bool started_ = false;      // a character other than a blank was seen
  bool comment_ = false;
  bool not_a_letter_ = false;
  bool upper_ = false;
  bool lower_ = false;
  std::size_t blanks_ = 0;  // blanks after the last other character
  std::size_t letter_count_ = 0;
  std::array<char, kWordLength> letters_{};
  // The start of the line, for an example; a character may run past the end.
  static constexpr std::size_t kShownBytes = 40;
  std::array<char, kShownBytes + 4> shown_{};
  std::size_t shown_size_ = 0;
  bool shown_cut_ = false;
};

}  // namespace game
