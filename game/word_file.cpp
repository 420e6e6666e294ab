#include "game/word_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

constexpr char32_t kByteOrderMark = 0xfeff;

bool IsBlank(char32_t code) {
  return code == ' ' || code == '\t' || code == '\r';
}

bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

std::string Quoted(const SkipExample& example) {
  std::string text = "line " + std::to_string(example.line) + " \"" + example.text + "\"";
  if (example.first_line != 0) text += " as line " + std::to_string(example.first_line);
  return text;
}

std::string SystemReason(int error) {
  return std::strerror(error);
}

}  // namespace

WordFileReader::WordFileReader() {
  // Reserved, not touched: only the pages the words fill are ever resident.
  entries_.reserve(2 * kMaxFileWords);
}

bool WordFileReader::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (failed_) return false;
    const auto byte = static_cast<unsigned char>(c);
    // Most bytes are letters A..Z inside a word, the rest mostly ASCII.
    const auto capital = static_cast<char>(byte & ~0x20u);
    if (continuations_ == 0 && capital >= 'A' && capital <= 'Z' && started_ && !comment_ &&
        blanks_ == 0) {
      Show(byte);
      AddLetter(capital, byte >= 'a');
    } else if (continuations_ == 0 && byte < 0x80 && byte != '\n') {
      TakeCodePoint(byte);
    } else {
      TakeByte(byte);
    }
  }
  return !failed_;
}

void WordFileReader::Fail(std::string error) {
  if (failed_) return;
  failed_ = true;
  contents_.error = std::move(error);
}

void WordFileReader::FailNotUtf8() {
  Fail("line " + std::to_string(line_) + " is not UTF-8");
}

// UTF-8 as it is defined: no overlong forms, no surrogates, nothing past U+10FFFF.
void WordFileReader::TakeByte(unsigned char byte) {
  if (continuations_ > 0) {
    if (byte < low_ || byte > high_) return FailNotUtf8();
    code_ = (code_ << 6) | (byte & 0x3fu);
    low_ = 0x80;
    high_ = 0xbf;
    if (--continuations_ == 0) TakeCodePoint(code_);
    return;
  }
  if (byte == '\n') return EndLine();
  if (byte < 0x80) return TakeCodePoint(byte);
  if (byte >= 0xc2 && byte <= 0xdf) {
    continuations_ = 1;
    code_ = byte & 0x1fu;
  } else if (byte >= 0xe0 && byte <= 0xef) {
    continuations_ = 2;
    code_ = byte & 0x0fu;
    if (byte == 0xe0) low_ = 0xa0;
    if (byte == 0xed) high_ = 0x9f;
  } else if (byte >= 0xf0 && byte <= 0xf4) {
    continuations_ = 3;
    code_ = byte & 0x07u;
    if (byte == 0xf0) low_ = 0x90;
    if (byte == 0xf4) high_ = 0x8f;
  } else {
    FailNotUtf8();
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

  std::string_view fold;
  const char ascii = static_cast<char>(code);
  if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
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
    // capitals before it were names.
    if (lower_ && !lower_case_file_) {
      lower_case_file_ = true;
      contents_.skipped[static_cast<std::size_t>(SkipReason::kName)] += entries_.size();
      entries_.clear();
    }
    if (not_a_letter_) {
      Skip(SkipReason::kNotALetter);
    } else if (letter_count_ != kWordLength) {
      Skip(SkipReason::kLength);
    } else if (upper_ && lower_case_file_) {
      Skip(SkipReason::kName);
    } else {
      // A word in capitals is a name if a small letter comes later: its
      // example is kept, its count waits.
      auto& names = contents_.examples[static_cast<std::size_t>(SkipReason::kName)];
      if (upper_ && names.size() < kExamplesPerReason) names.push_back({line_, Shown()});
      const auto line = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(line_, std::numeric_limits<std::uint32_t>::max()));
      entries_.push_back({letters_, line});
      if (entries_.size() == 2 * kMaxFileWords) Compact();
    }
  }
  ++line_;
  started_ = comment_ = not_a_letter_ = upper_ = lower_ = shown_cut_ = false;
  blanks_ = letter_count_ = shown_size_ = 0;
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
  if (entries_.size() > kMaxFileWords) {
    Fail("more than " + std::to_string(kMaxFileWords) + " different words of twelve letters");
  }
}

WordFileContents WordFileReader::Finish() {
  if (continuations_ > 0) FailNotUtf8();
  if (!contents_.error.empty()) return std::move(contents_);
  EndLine();
  if (!lower_case_file_) contents_.examples[static_cast<std::size_t>(SkipReason::kName)].clear();
  Compact();
  if (!contents_.error.empty()) return std::move(contents_);
  contents_.letters.reserve(entries_.size() * kWordLength);
  for (const Entry& e : entries_) contents_.letters.append(e.word.begin(), e.word.end());
  std::vector<Entry>().swap(entries_);
  return std::move(contents_);
}

WordFileContents ReadWordFile(const std::string& path) {
  WordFileContents failed;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failed.error = SystemReason(errno);
    return failed;
  }
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    failed.error = SystemReason(EISDIR);
    return failed;
  }
  WordFileReader reader;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed.error = SystemReason(errno);
      close(fd);
      return failed;
    }
    if (n == 0 || !reader.Feed({buffer, static_cast<std::size_t>(n)})) break;
  }
  close(fd);
  return reader.Finish();
}

std::string WordFileSummary(std::string_view path, const WordFileContents& contents) {
  static constexpr const char* kReasons[kSkipReasons] = {"another length", "not a letter", "name",
                                                         "duplicate"};
  std::string text(path);
  const std::size_t count = contents.WordCount();
  text += count == 0   ? ": no usable word\n"
          : count == 1 ? ": 1 usable word\n"
                       : ": " + std::to_string(count) + " usable words\n";
  const bool any = std::any_of(contents.skipped.begin(), contents.skipped.end(),
                               [](std::uint64_t n) { return n > 0; });
  if (any) text += "skipped lines, by reason:\n";
  for (std::size_t r = 0; r < kSkipReasons; ++r) {
    if (contents.skipped[r] == 0) continue;
    char head[48];
    std::snprintf(head, sizeof head, "  %-16s%10llu", kReasons[r],
                  static_cast<unsigned long long>(contents.skipped[r]));
    text += head;
    const char* between = "  (";
    for (const SkipExample& example : contents.examples[r]) {
      text += between + Quoted(example);
      between = ", ";
    }
    text += contents.examples[r].empty() ? "\n" : ")\n";
  }
  return text;
}

}  // namespace game
