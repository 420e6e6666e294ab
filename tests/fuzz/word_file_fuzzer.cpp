// Feeds the word-file reader any bytes, as a player's file or a download cut
// short might hold them, whole and in pieces of the sizes the input picks.
// It stops the run (libFuzzer then keeps the input) when
//  - the pieces give other contents than the whole, or a reader that found
//    the file bad takes it as good again;
//  - a file read without an error gives other than sorted, distinct words of
//    twelve capitals, more of them than the limit, or more words and skipped
//    lines than the file has lines; or a file of ASCII alone gives a word
//    that is not one of its lines, blanks and case aside;
//  - a refused file still gives words;
//  - an example of a skipped line is not on one of the file's lines, is
//    long, holds a control character or is not UTF-8, or there are more
//    examples than lines skipped.
//
// The input: byte 0 seeds the sizes of the pieces (1 to 64 bytes each); the
// rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "console/utf8.hpp"
#include "game/word_file.hpp"
#include "tests/fuzz/fault.hpp"

namespace game {
namespace {

using fuzz::Expect;

WordFileContents ReadWhole(std::string_view file) {
  WordFileReader reader;
  reader.Feed(file);
  return reader.Finish();
}

// Piece sizes from a small linear congruential generator seeded by `seed`.
WordFileContents ReadInPieces(std::string_view file, std::uint8_t seed) {
  WordFileReader reader;
  std::uint32_t state = seed;
  bool bad = false;
  while (!file.empty()) {
    state = state * 1103515245u + 12345u;
    const std::string_view piece = file.substr(0, 1 + (state >> 16) % 64);
    file.remove_prefix(piece.size());
    const bool good = reader.Feed(piece);
    Expect(!(bad && good), "a file found bad is taken as good again");
    bad = !good;
  }
  return reader.Finish();
}

bool SameContents(const WordFileContents& a, const WordFileContents& b) {
  if (a.error != b.error || a.letters != b.letters || a.skipped != b.skipped) return false;
  for (std::size_t r = 0; r < kSkipReasons; ++r) {
    if (a.examples[r].size() != b.examples[r].size()) return false;
    for (std::size_t i = 0; i < a.examples[r].size(); ++i) {
      const SkipExample& x = a.examples[r][i];
      const SkipExample& y = b.examples[r][i];
      if (x.line != y.line || x.text != y.text || x.first_line != y.first_line) return false;
    }
  }
  return true;
}

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// Valid UTF-8 without control characters (C0, DEL, C1).
bool IsShownText(std::string_view text) {
  while (!text.empty()) {
    const console::utf8::Decoded first = console::utf8::DecodeFirst(text);
    if (first.status != console::utf8::Decoded::Status::kCharacter) return false;
    if (first.code < 0x20 || (first.code >= 0x7f && first.code < 0xa0)) return false;
    text.remove_prefix(first.length);
  }
  return true;
}

// The file's lines, blanks trimmed and in capitals: of a file of ASCII alone.
std::set<std::string> TrimmedCapitalLines(std::string_view file) {
  std::set<std::string> lines;
  std::size_t start = 0;
  while (start <= file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string_view line = file.substr(start, end - start);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    std::string capitals(line);
    for (char& c : capitals) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    lines.insert(capitals);
    start = end + 1;
  }
  return lines;
}

void CheckContents(std::string_view file, const WordFileContents& contents) {
  const std::uint64_t lines =
      static_cast<std::uint64_t>(std::count(file.begin(), file.end(), '\n')) + 1;
  std::uint64_t skipped = 0;
  for (std::size_t r = 0; r < kSkipReasons; ++r) {
    const auto& examples = contents.examples[r];
    Expect(examples.size() <= kExamplesPerReason, "more examples than a reason keeps");
    Expect(examples.size() <= contents.skipped[r] || !contents.error.empty(),
           "more examples than lines skipped");
    skipped += contents.skipped[r];
    for (std::size_t i = 0; i < examples.size(); ++i) {
      const SkipExample& example = examples[i];
      Expect(example.line >= 1 && example.line <= lines, "an example beyond the file's lines");
      Expect(i == 0 || examples[i - 1].line < example.line, "examples out of the file's order");
      // The shown start of a line, a character past it and "...".
      Expect(example.text.size() <= 40 + 3 + 3, "a long example");
      Expect(IsShownText(example.text), "an example that is not plain UTF-8 text");
      if (r == static_cast<std::size_t>(SkipReason::kDuplicate)) {
        Expect(example.first_line >= 1 && example.first_line < example.line,
               "a duplicate's first line is not before it");
        Expect(example.text.size() == kWordLength &&
                   std::all_of(example.text.begin(), example.text.end(), IsCapital),
               "a duplicate shown other than as its word");
      }
    }
  }
  const std::string& letters = contents.letters;
  if (!contents.error.empty()) {
    Expect(letters.empty(), "a refused file gives words");
    return;
  }
  Expect(letters.size() % kWordLength == 0, "letters that are not whole words");
  Expect(std::all_of(letters.begin(), letters.end(), IsCapital), "a word not in capitals A..Z");
  Expect(contents.WordCount() <= kMaxFileWords, "more words than the limit");
  Expect(contents.WordCount() + skipped <= lines, "more words and skipped lines than lines");
  const std::string_view all(letters);
  for (std::size_t at = kWordLength; at < letters.size(); at += kWordLength) {
    Expect(all.substr(at - kWordLength, kWordLength) < all.substr(at, kWordLength),
           "words not sorted and distinct");
  }
  if (std::all_of(file.begin(), file.end(), [](char c) { return (c & 0x80) == 0; })) {
    const std::set<std::string> trimmed = TrimmedCapitalLines(file);
    for (std::size_t at = 0; at < letters.size(); at += kWordLength) {
      Expect(trimmed.count(letters.substr(at, kWordLength)) == 1,
             "a word of an ASCII file that is none of its lines");
    }
  }
}

}  // namespace
}  // namespace game

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace game;
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const WordFileContents whole = ReadWhole(file);
  CheckContents(file, whole);
  Expect(SameContents(whole, ReadInPieces(file, data[0])), "the pieces give other contents");
  return 0;
}
