#include "game/word_file.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

namespace game {
namespace {

// Latin-1 and Latin Extended-A, U+00C0..U+017F: the capitals each letter
// folds to, written in the letter's own case; "" for a sign, or for a letter
// with no Latin base letter (thorn, kra, eng, n preceded by apostrophe).
constexpr std::string_view kFolds[] = {
    // clang-format off
    // U+00C0: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "", "ss",
    // U+00E0: à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0: ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "", "y",
    // U+0100: Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110: Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120: Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130: İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "", "L", "l", "L", "l", "L", "l", "L",
    // U+0140: ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "", "", "", "O", "o", "O", "o",
    // U+0150: Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160: Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170: Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
    // clang-format on
};
constexpr char32_t kFirstFolded = 0xc0;
static_assert(std::size(kFolds) == 0x180 - kFirstFolded);

// Combining marks that, on the letter A..Z or a..z before them, make a
// letter of the table above (Unicode's canonical compositions), with the
// letters they go on. A letter so made folds to the letter under it, so a
// word written decomposed folds as it does composed. A mark anywhere else
// makes no letter of the table, as its composed character would be none.
struct CombiningMark {
  char32_t code;
  std::string_view letters;
};
constexpr CombiningMark kCombiningMarks[] = {
    {0x300, "AEIOUaeiou"},                // grave
    {0x301, "ACEILNORSUYZaceilnorsuyz"},  // acute
    {0x302, "ACEGHIJOSUWYaceghijosuwy"},  // circumflex
    {0x303, "AINOUainou"},                // tilde
    {0x304, "AEIOUaeiou"},                // macron
    {0x306, "AEGIOUaegiou"},              // breve
    {0x307, "CEGIZcegz"},                 // dot above
    {0x308, "AEIOUYaeiouy"},              // diaeresis
    {0x30a, "AUau"},                      // ring above
    {0x30b, "OUou"},                      // double acute
    {0x30c, "CDELNRSTZcdelnrstz"},        // caron
    {0x327, "CGKLNRSTcgklnrst"},          // cedilla
    {0x328, "AEIUaeiu"},                  // ogonek
};
// The combining diacritical marks.
constexpr char32_t kFirstCombiningMark = 0x300;
constexpr char32_t kLastCombiningMark = 0x36f;

std::string TooManyWords() {
  return "more than " + std::to_string(kMaxFileWords) + " different words of twelve letters";
}

bool Composes(char letter, char32_t mark) {
  if (letter == 0) return false;
  const auto* found = std::find_if(std::begin(kCombiningMarks), std::end(kCombiningMarks),
                                   [&](const CombiningMark& m) { return m.code == mark; });
  return found != std::end(kCombiningMarks) &&
         found->letters.find(letter) != std::string_view::npos;
}

constexpr char32_t kByteOrderMark = 0xfeff;

bool IsAsciiLetter(unsigned char byte) {
  return static_cast<unsigned char>((byte & ~0x20u) - 'A') < 26;
}

bool IsBlank(char32_t code) {
  return code == ' ' || code == '\t' || code == '\r';
}

bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

}  // namespace

std::string WordLines(std::string_view letters) {
  std::string lines;
  lines.reserve(letters.size() / kWordLength * (kWordLength + 1));
  for (std::size_t at = 0; at + kWordLength <= letters.size(); at += kWordLength) {
    lines += letters.substr(at, kWordLength);
    lines += '\n';
  }
  return lines;
}

WordFileReader::WordFileReader() {
  // Reserved, not touched: only the pages the words fill are ever resident.
  entries_.reserve(2 * kMaxFileWords);
}

bool WordFileReader::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !failed_) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsAsciiLetter(byte) && started_ && !comment_ && blanks_ == 0 && !utf8_.Inside()) {
      i = TakeLetters(bytes, i);
      continue;
    }
    ++i;
    if (byte != '\n' && ++line_bytes_ > kMaxLineBytes) {
      FailLongLine();
    } else if (byte == 0) {
      FailAtLine(FileFault::kNotText, "holds a NUL byte: not a text file");
    } else if (!utf8_.Inside() && byte < 0x80 && byte != '\n') {
      TakeCodePoint(byte);
    } else {
      TakeByte(byte);
    }
  }
  return !failed_;
}

// Most bytes of a word list are letters A..Z and a..z inside a word: a run
// of them is taken at once. Kept in locals, as every store into the line's
// arrays of char would have the reader's state read again.
std::size_t WordFileReader::TakeLetters(std::string_view bytes, std::size_t from) {
  unsigned any = 0;  // the bits of the letters, or-ed and and-ed: 0x20 is small
  unsigned all = 0xff;
  std::size_t end = from;
  for (; end < bytes.size() && IsAsciiLetter(static_cast<unsigned char>(bytes[end])); ++end) {
    any |= static_cast<unsigned char>(bytes[end]);
    all &= static_cast<unsigned char>(bytes[end]);
  }
  const std::size_t count = end - from;
  line_bytes_ += count;
  if (line_bytes_ > kMaxLineBytes) {
    FailLongLine();
    return end;
  }
  const std::size_t room = shown_size_ < kShownBytes ? kShownBytes - shown_size_ : 0;
  shown_size_ += bytes.copy(shown_.data() + shown_size_, std::min(count, room), from);
  if (count > room) shown_cut_ = true;
  const std::size_t first = letter_count_;
  const std::size_t kept = first < kWordLength ? std::min(count, kWordLength - first) : 0;
  for (std::size_t k = 0; k < kept; ++k) {
    letters_[first + k] = static_cast<char>(bytes[from + k] & ~0x20);
  }
  letter_count_ = first + count;
  if ((any & 0x20) != 0) lower_ = true;
  if ((all & 0x20) == 0) upper_ = true;
  previous_letter_ = bytes[end - 1];
  return end;
}

void WordFileReader::Fail(FileFault fault, std::string error) {
  if (failed_) return;
  failed_ = true;
  contents_.fault = fault;
  contents_.error = std::move(error);
}

void WordFileReader::FailAtLine(FileFault fault, std::string_view what) {
  Fail(fault, "line " + std::to_string(line_) + " " + std::string(what));
}

void WordFileReader::FailLongLine() {
  FailAtLine(FileFault::kLongLine,
             "is longer than " + std::to_string(kMaxLineBytes) + " bytes: not a word list");
}

void WordFileReader::TakeByte(unsigned char byte) {
  if (byte == '\n' && !utf8_.Inside()) return EndLine();
  switch (utf8_.Push(byte)) {
    case console::utf8::Decoder::Step::kCharacter:
      return TakeCodePoint(utf8_.Code());
    case console::utf8::Decoder::Step::kMore:
      return;
    case console::utf8::Decoder::Step::kBad:
      return FailAtLine(FileFault::kNotUtf8, "is not UTF-8");
  }
}

[[gnu::always_inline]] inline void WordFileReader::TakeCodePoint(char32_t code) {
  if (line_ == 1 && code == kByteOrderMark && !started_) return;
  if (IsBlank(code)) {
    if (started_) ++blanks_;
    return;
  }
  if (!started_) {
    started_ = true;
    comment_ = code == '#';
  }
  if (comment_) return;
  if (blanks_ > 0) {
    not_a_letter_ = true;
    for (; blanks_ > 0; --blanks_) Show(' ');
  }
  Show(code);

  if (code >= kFirstCombiningMark && code <= kLastCombiningMark) {
    if (!Composes(previous_letter_, code)) not_a_letter_ = true;
    previous_letter_ = 0;  // no letter of the table takes two marks
    return;
  }
  std::string_view fold;
  const char ascii = static_cast<char>(code);
  const bool ascii_letter = code < 0x80 && IsAsciiLetter(static_cast<unsigned char>(code));
  previous_letter_ = ascii_letter ? ascii : 0;
  if (ascii_letter) {
    fold = {&ascii, 1};
  } else if (code >= kFirstFolded && code < kFirstFolded + std::size(kFolds)) {
    fold = kFolds[code - kFirstFolded];
  }
  if (fold.empty()) {
    not_a_letter_ = true;
    return;
  }
  const bool small = fold[0] >= 'a';
  for (const char letter : fold) {
    AddLetter(static_cast<char>(small ? letter - 'a' + 'A' : letter), small);
  }
}

[[gnu::always_inline]] inline void WordFileReader::AddLetter(char capital, bool small) {
  (small ? lower_ : upper_) = true;
  if (letter_count_ < letters_.size()) letters_[letter_count_] = capital;
  ++letter_count_;
}

[[gnu::always_inline]] inline void WordFileReader::Show(char32_t code) {
  if (shown_size_ >= kShownBytes) {
    shown_cut_ = true;
  } else if (code < 0x80) {
    shown_[shown_size_++] = IsControl(code) ? '?' : static_cast<char>(code);
  } else {
    std::string bytes;
    console::AppendUtf8(bytes, IsControl(code) ? U'?' : code);
    shown_size_ += bytes.copy(shown_.data() + shown_size_, bytes.size());
  }
}

void WordFileReader::EndLine() {
  if (started_ && !comment_) {
    // The first small letter makes it a lower-case file: the words in
    // capitals before it, copies too, were names.
    if (lower_ && !lower_case_file_) {
      lower_case_file_ = true;
      contents_.skipped[static_cast<std::size_t>(SkipReason::kName)] += capital_words_;
      contents_.skipped[static_cast<std::size_t>(SkipReason::kDuplicate)] = 0;
      contents_.examples[static_cast<std::size_t>(SkipReason::kDuplicate)].clear();
      entries_.clear();
      too_many_capitals_ = false;
    }
    if (not_a_letter_) {
      Skip(SkipReason::kNotALetter);
    } else if (letter_count_ != kWordLength) {
      Skip(SkipReason::kLength);
    } else if (upper_ && lower_case_file_) {
      Skip(SkipReason::kName);
    } else {
      Take();
    }
  }
  ++line_;
  started_ = comment_ = not_a_letter_ = upper_ = lower_ = shown_cut_ = false;
  blanks_ = letter_count_ = shown_size_ = line_bytes_ = 0;
  previous_letter_ = 0;
}

// A word of twelve letters. One in capitals is a name if a small letter
// comes later: its example is kept, its count waits.
void WordFileReader::Take() {
  if (!lower_case_file_) {
    ++capital_words_;
    auto& names = contents_.examples[static_cast<std::size_t>(SkipReason::kName)];
    if (names.size() < kExamplesPerReason) names.push_back({line_, Shown()});
    if (too_many_capitals_) return;
  }
  const auto line = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(line_, std::numeric_limits<std::uint32_t>::max()));
  entries_.push_back({letters_, line});
  if (entries_.size() < 2 * kMaxFileWords) return;
  Compact();
  if (entries_.size() <= kMaxFileWords) return;
  if (lower_case_file_) return Fail(FileFault::kTooManyWords, TooManyWords());
  // Words in capitals may still turn out names: until a small letter comes,
  // they are only counted.
  too_many_capitals_ = true;
  entries_.clear();
}

std::string WordFileReader::Shown() const {
  std::string text(shown_.data(), shown_size_);
  return shown_cut_ ? text + "..." : text;
}

void WordFileReader::Skip(SkipReason reason) {
  const auto r = static_cast<std::size_t>(reason);
  ++contents_.skipped[r];
  if (contents_.examples[r].size() < kExamplesPerReason) {
    contents_.examples[r].push_back({line_, Shown()});
  }
}

// Sorts the words and drops the later copies of each; the duplicates' examples
// are the first few in the file, whichever pass found them.
void WordFileReader::Compact() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.word, a.line) < std::tie(b.word, b.line);
  });
  auto& examples = contents_.examples[static_cast<std::size_t>(SkipReason::kDuplicate)];
  auto kept = entries_.begin();
  for (auto e = entries_.begin(); e != entries_.end(); ++e) {
    if (e != entries_.begin() && e->word == (kept - 1)->word) {
      ++contents_.skipped[static_cast<std::size_t>(SkipReason::kDuplicate)];
      examples.push_back({e->line, std::string(e->word.begin(), e->word.end()), (kept - 1)->line});
      std::sort(examples.begin(), examples.end(),
                [](const SkipExample& a, const SkipExample& b) { return a.line < b.line; });
      if (examples.size() > kExamplesPerReason) examples.pop_back();
    } else {
      *kept++ = *e;
    }
  }
  entries_.erase(kept, entries_.end());
}

WordFileContents WordFileReader::Finish() {
  if (utf8_.Inside()) FailAtLine(FileFault::kNotUtf8, "is not UTF-8");
  if (failed_) return std::move(contents_);
  EndLine();
  if (!lower_case_file_) contents_.examples[static_cast<std::size_t>(SkipReason::kName)].clear();
  if (!too_many_capitals_) Compact();
  if (too_many_capitals_ || entries_.size() > kMaxFileWords)
    Fail(FileFault::kTooManyWords, TooManyWords());
  if (failed_) return std::move(contents_);
  contents_.letters.reserve(entries_.size() * kWordLength);
  for (const Entry& e : entries_) contents_.letters.append(e.word.begin(), e.word.end());
  std::vector<Entry>().swap(entries_);
  return std::move(contents_);
}

}  // namespace game
