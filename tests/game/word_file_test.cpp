// A word file of the player's own: folding, the skipped lines and their
// reasons, decomposed letters, bad input, and counts whatever the file's size.
#include "game/word_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "tests/game/word_text.hpp"

namespace game {
namespace {

using Counts = std::array<std::uint64_t, kSkipReasons>;  // length, not a letter, name, duplicate

// The bytes fed one at a time: a split anywhere, even inside a character.
WordFileContents ReadByteByByte(std::string_view bytes) {
  WordFileReader reader;
  // Each byte goes in as a view of length 1 made from its address. What Feed returns is ignored,
  // so bytes keep coming after a refusal, and the refusal test relies on that to see that the
  // first error stands.
  for (const char byte : bytes) reader.Feed({&byte, 1});
  return reader.Finish();
}

// The usable words stand in one string with nothing between them, so word i is the 12 letters from
// i * 12: in AANKONDIGINGZWANGERSCHAP word 0 starts at 0 and word 1 at 12. The order is the
// reader's own, which the tests expect to be alphabetical rather than that of the file.
std::vector<std::string> Words(const WordFileContents& contents) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < contents.WordCount(); ++i) {
    words.push_back(contents.letters.substr(i * 12, 12));
  }
  return words;
}

// The usable words written one a line read back as the same words, all
// usable: how the page keeps an own list and the whole dictionary.
TEST(WordFile, ItsWordsWrittenOneALineReadBackTheSame) {
  // Two words are left of the six lines: the comment is passed over, Coördinaties is a name in a
  // file with small letters, fiets has five letters and the last line is a copy.
  const WordFileContents read =
      ReadWordText("# mijn lijst\nzwangerschap\nCoördinaties\nfiets\naankondiging\nzwangerschap\n");
  EXPECT_EQ(WordLines(read.letters), "AANKONDIGING\nZWANGERSCHAP\n");
  // The list written out has no small letter in it, so this second reading must not take its
  // capitals for names.
  const WordFileContents again = ReadWordText(WordLines(read.letters));
  EXPECT_EQ(again.letters, read.letters);
  EXPECT_EQ(again.skipped, (Counts{0, 0, 0, 0}));
}

// The cases also settle which reason wins when a line has several. A sign comes before the length:
// auto's counts as not a letter, though it has only five letters. The length comes before the
// name: Paris counts as a length. The name comes before the duplicate: Amsterdammer and
// amsterdammer give one name and one word, no copy.
TEST(WordFile, FoldsAndSkips) {
  const struct {
    const char* what;
    std::string bytes;
    // In alphabetical order after folding, whatever the order of the lines: ZWANGERSCHAP, then
    // AANKONDIGING in the file are expected the other way round.
    std::vector<std::string> words;
    // Empty braces give four zeros, so a case that skips nothing still has its counts checked.
    Counts skipped;
  } cases[] = {
      // Folding to the capitals A..Z.
      {"plain small letters", "zwangerschap\n", {"ZWANGERSCHAP"}, {}},
      {"diaeresis", "coördinaties\nideeënbussen\n", {"COORDINATIES", "IDEEENBUSSEN"}, {}},
      {"acute, grave, circumflex", "élèvecrêpéáà\n", {"ELEVECREPEAA"}, {}},
      {"cedilla, tilde, ring", "çñåõãçñåõãçñ\n", {"CNAOACNAOACN"}, {}},
      {"Latin Extended-A", "łódźśćžščřňő\n", {"LODZSCZSCRNO"}, {}},
      {"ligatures spelled out", "ĳzerwinkels\nstraßenbahn\n", {"IJZERWINKELS", "STRASSENBAHN"}, {}},
      {"combining marks on their letters",
       "coo\u0308rdinaties\nideee\u0308nbussen\n",
       {"COORDINATIES", "IDEEENBUSSEN"},
       {}},
      {"combining marks on capitals",
       "S\u030cKODAFABRIEK\nI\u0307STANBULJEXX\n",
       {"ISTANBULJEXX", "SKODAFABRIEK"},
       {}},
      // Lines that are not words, skipped without a count.
      {"blank and comment lines",
       "\n   \n\t\n# zwangerschap\n  #x\nzwangerschap\n",
       {"ZWANGERSCHAP"},
       {}},
      {"Windows line ends",
       "zwangerschap\r\naankondiging\r\n\r\n",
       {"AANKONDIGING", "ZWANGERSCHAP"},
       {}},
      {"no line end at the end",
       "aankondiging\nzwangerschap",
       {"AANKONDIGING", "ZWANGERSCHAP"},
       {}},
      {"blanks around a word", "  zwangerschap \t\n", {"ZWANGERSCHAP"}, {}},
      {"a byte order mark", "\xef\xbb\xbfzwangerschap\n", {"ZWANGERSCHAP"}, {}},
      {"an empty file", "", {}, {}},
      // Another length.
      {"eleven and thirteen letters", "aankondigin\naankondigingx\n", {}, {2, 0, 0, 0}},
      {"one letter", "a", {}, {1, 0, 0, 0}},
      {"twelve characters, thirteen letters", "ĳsbeerhuidje\n", {}, {1, 0, 0, 0}},
      // Not a letter.
      {"a hyphen", "aanvals-linie\n", {}, {0, 1, 0, 0}},
      {"an apostrophe", "baby'sitters\n", {}, {0, 1, 0, 0}},
      {"a digit", "aankondigin1\n", {}, {0, 1, 0, 0}},
      {"a space inside", "ochtend krant\n", {}, {0, 1, 0, 0}},
      {"a letter that does not fold", "þingvellirxx\nαβγδεζηθικλμ\n", {}, {0, 2, 0, 0}},
      {"a sign of Latin-1", "aankondig×ng\n", {}, {0, 1, 0, 0}},
      {"a control character", "aankondig\x01ng\n", {}, {0, 1, 0, 0}},
      {"a combining mark with no letter before it",
       "\xef\xbb\xbf\u0301aankondiging\n \u0301zwangerschap\n\u0308aankondiging\n",
       {},
       {0, 3, 0, 0}},
      {"a combining mark that makes no letter that folds",
       "q\u0301uatrecentos\nve\u0323rkeerslich\n",
       {},
       {0, 2, 0, 0}},
      {"two combining marks on a letter",
       "coo\u0308\u0301rdinaties\nu\u0308\u0304bermorgenxx\n",
       {},
       {0, 2, 0, 0}},
      {"a combining mark on a letter already composed", "coö\u0308rdinaties\n", {}, {0, 1, 0, 0}},
      {"a line of 4096 bytes",
       std::string(4096, 'a') + "\n" + std::string(4096, '-'),
       {},
       {1, 1, 0, 0}},
      // Names and files in capitals.
      {"a capital in a lower-case file",
       "Zwitserlands\nzwangerschap\nAmsterdammer\n",
       {"ZWANGERSCHAP"},
       {0, 0, 2, 0}},
      {"a file in capitals", "ZWANGERSCHAP\nAANKONDIGING\n", {"AANKONDIGING", "ZWANGERSCHAP"}, {}},
      {"capitals, then a small letter", "AANKONDIGING\nBORDEAUXROOD\nauto's\n", {}, {0, 1, 2, 0}},
      {"capital accented letters", "ÉLÈVECRÊPÉÁÀ\n", {"ELEVECREPEAA"}, {}},
      {"a name and the word",
       "Paris\nparis\nAmsterdammer\namsterdammer\n",
       {"AMSTERDAMMER"},
       {2, 0, 1, 0}},
      // Duplicates after folding.
      {"the same word twice", "zwangerschap\nzwangerschap\n", {"ZWANGERSCHAP"}, {0, 0, 0, 1}},
      {"the same after folding",
       "coördinaties\ncoordinaties\ncoördinatiës\n",
       {"COORDINATIES"},
       {0, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    // The second reading splits the multi-byte characters, the \r\n pairs and the byte order mark,
    // so whatever the reader has begun must carry over from one Feed to the next.
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bytewise ? ", byte by byte" : ""));
      const WordFileContents contents = bytewise ? ReadByteByByte(c.bytes) : ReadWordText(c.bytes);
      // Skipping is not refusing: a file without one usable word still ends with an empty error.
      EXPECT_EQ(contents.error, "");
      EXPECT_EQ(Words(contents), c.words);
      EXPECT_EQ(contents.skipped, c.skipped);
    }
  }
}

// The line in the error is counted from 1 and is that of the first fault met. A megabyte of
// letters followed by a NUL is reported as a long line, because byte 4097 comes before the NUL. A
// NUL after the first byte of a two-byte character is reported as a NUL, not as bad UTF-8.
TEST(WordFile, RefusesWhatIsNoTextOrNoWordListWithItsLine) {
  // This tail and the next both build the expected errors and tell fault_of which kind it has, so
  // a new wording is changed here once.
  const std::string kNul = "holds a NUL byte: not a text file";
  // The limit counts the bytes of a line without its line end, comments included: FoldsAndSkips
  // has 4096 letters read as a plain wrong length, while here a # with 4096 spaces is refused.
  const std::string kLong = "is longer than 4096 bytes: not a word list";
  const struct {
    const char* what;
    // A NUL is joined on as std::string(1, '\0'), since a literal turned into a string without a
    // length would end at its first NUL.
    std::string bytes;
    std::string error;
  } cases[] = {
      // Not UTF-8.
      {"Latin-1", "zwangerschap\ncaf\xe9\n", "line 2 is not UTF-8"},
      {"a lone continuation byte", "\x80", "line 1 is not UTF-8"},
      {"an overlong slash", "a\nb\n\xc0\xaf\n", "line 3 is not UTF-8"},
      {"an overlong of three bytes", "\xe0\x80\xaf", "line 1 is not UTF-8"},
      {"a surrogate", "\xed\xa0\x80\n", "line 1 is not UTF-8"},
      {"past U+10FFFF", "\xf4\x90\x80\x80\n", "line 1 is not UTF-8"},
      {"a line end inside a character", "ab\xc3\nc\n", "line 1 is not UTF-8"},
      {"cut off at the end", "zwangerschap\nab\xc3", "line 2 is not UTF-8"},
      {"in a comment", "# caf\xe9\n", "line 1 is not UTF-8"},
      // A NUL byte, wherever it is.
      {"NUL bytes alone", std::string(100, '\0'), "line 1 " + kNul},
      {"a NUL inside a word", "zwangerschap\naankon" + std::string(1, '\0') + "diging\n",
       "line 2 " + kNul},
      {"a NUL in a comment", "\n\n# " + std::string(1, '\0') + "\n", "line 3 " + kNul},
      {"a NUL inside a character", "\xc3" + std::string(1, '\0'), "line 1 " + kNul},
      // A line too long to be a word's.
      {"4097 letters", "zwangerschap\n" + std::string(4097, 'a'), "line 2 " + kLong},
      {"4097 signs", std::string(4097, '-') + "\n", "line 1 " + kLong},
      {"a comment of 4097 bytes", "#" + std::string(4096, ' ') + "\n", "line 1 " + kLong},
      {"a megabyte of letters, then a NUL", std::string(1 << 20, 'a') + '\0', "line 1 " + kLong},
  };
  // The kind of each refusal, for callers that say it in words of their own.
  const auto fault_of = [&](const std::string& error) {
    if (error.ends_with(kNul)) return FileFault::kNotText;
    if (error.ends_with(kLong)) return FileFault::kLongLine;
    // Whatever has neither tail is taken for bad UTF-8, so a case with another kind of error needs
    // its own branch above.
    return FileFault::kNotUtf8;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadWordText(c.bytes).error, c.error);
    EXPECT_EQ(ReadByteByByte(c.bytes).error, c.error);
    EXPECT_EQ(ReadWordText(c.bytes).fault, fault_of(c.error));
  }
  // The cases above are all refusals; an accepted file has to say kNone.
  EXPECT_EQ(ReadWordText("zwangerschap\n").fault, FileFault::kNone);
}

// Refused, the reader takes no more bytes, so its caller reads no more.
TEST(WordFile, ARefusedFileTakesNoMoreBytes) {
  WordFileReader reader;
  EXPECT_TRUE(reader.Feed("zwangerschap\n"));
  EXPECT_FALSE(reader.Feed(std::string("aan\0kondiging\n", 15)));
  // The line is good by itself and still gets false: a refusal is final.
  EXPECT_FALSE(reader.Feed("aankondiging\n"));
  const WordFileContents contents = reader.Finish();
  EXPECT_EQ(contents.error, "line 2 holds a NUL byte: not a text file");
  EXPECT_EQ(contents.WordCount(), 0u);
}

// The same list composed (NFC, as most editors save) and decomposed (NFD, as
// macOS writes file names): the same words, the same skipped lines.
TEST(WordFile, DecomposedLettersFoldAsComposedOnes) {
  // Six of the twelve lines are words. ŠKODAFABRIEK and İstanbuljexx are names, vẹrkeerslich and
  // ǖbermorgenxx do not fold, coordinaties is a copy of the first line and coördinatie has eleven
  // letters, which makes the counts 1, 2, 2, 1.
  const std::string composed =
      "coördinaties\nideeënbussen\nélèvecrêpéáà\nçñåõãçñåõãçñ\nłódźśćžščřňő\n"
      "ÿsselmonding\nŠKODAFABRIEK\nİstanbuljexx\ncoordinaties\nvẹrkeerslich\n"
      "ǖbermorgenxx\ncoördinatie\n";
  const std::string decomposed =
      "coo\u0308rdinaties\nideee\u0308nbussen\n"
      "e\u0301le\u0300vecre\u0302pe\u0301a\u0301a\u0300\n"
      "c\u0327n\u0303a\u030ao\u0303a\u0303c\u0327n\u0303a\u030ao\u0303a\u0303c\u0327n\u0303\n"
      "\u0142o\u0301dz\u0301s\u0301c\u0301z\u030cs\u030cc\u030cr\u030cn\u030co\u030b\n"
      "y\u0308sselmonding\nS\u030cKODAFABRIEK\nI\u0307stanbuljexx\ncoordinaties\n"
      "ve\u0323rkeerslich\nu\u0308\u0304bermorgenxx\ncoo\u0308rdinatie\n";
  const std::vector<std::string> words = {"CNAOACNAOACN", "COORDINATIES", "ELEVECREPEAA",
                                          "IDEEENBUSSEN", "LODZSCZSCRNO", "YSSELMONDING"};
  for (const std::string* file : {&composed, &decomposed}) {
    SCOPED_TRACE(file == &composed ? "composed" : "decomposed");
    const WordFileContents contents = ReadWordText(*file);
    EXPECT_EQ(contents.error, "");
    EXPECT_EQ(Words(contents), words);
    EXPECT_EQ(contents.skipped, (Counts{1, 2, 2, 1}));
  }
}

// Letters of word number `n`, all distinct: n written in base 26.
std::string NumberedWord(std::size_t n) {
  std::string word(12, 'a');
  // Digits are filled in from the last letter until n is used up, and the letters before them stay
  // a. 1 ends in ab, 26 in ba, 27 in bb. As the width is fixed, the order of the numbers is also
  // the alphabetical order.
  for (std::size_t i = 12; i-- > 0 && n > 0; n /= 26) word[i] = static_cast<char>('a' + n % 26);
  return word;
}

TEST(WordFile, HoldsAHundredThousandDifferentWordsAndNoMore) {
  WordFileReader enough;
  // Numbers 0 to 99 999 make exactly the most different words a file may hold.
  for (std::size_t n = 0; n < 100'000; ++n) enough.Feed(NumberedWord(n) + "\n");
  const WordFileContents taken = enough.Finish();
  EXPECT_EQ(taken.error, "");
  EXPECT_EQ(taken.WordCount(), 100'000u);
  EXPECT_EQ(taken.letters.substr(0, 24), "AAAAAAAAAAAAAAAAAAAAAAAB");

  WordFileReader too_many;
  // The bound is included, so 200 001 different words are offered: past the limit of 100 000 and
  // past the 200 000 at which the reader compacts.
  for (std::size_t n = 0; n <= 200'000; ++n) too_many.Feed(NumberedWord(n) + "\n");
  const WordFileContents refused = too_many.Finish();
  // No line is named here, unlike the other refusals, as the fault lies in the file as a whole.
  EXPECT_EQ(refused.error, "more than 100000 different words of twelve letters");
  EXPECT_EQ(refused.fault, FileFault::kTooManyWords);
}

TEST(WordFile, AWordRepeatedHalfAMillionTimesIsOneWord) {
  WordFileReader reader;
  const std::string block = [] {
    std::string lines;
    // Odd lines of the file are aankondiging with \r\n and even ones zwangerschap with \n, so the
    // \r must be dropped line by line.
    for (int i = 0; i < 1000; ++i) lines += i % 2 ? "zwangerschap\n" : "aankondiging\r\n";
    return lines;
  }();
  for (int i = 0; i < 500; ++i) reader.Feed(block);  // past the room for 200 000 lines twice
  const WordFileContents contents = reader.Finish();
  EXPECT_EQ(Words(contents), (std::vector<std::string>{"AANKONDIGING", "ZWANGERSCHAP"}));
  // 500 blocks of 1000 lines make 500 000, less the first appearance of each of the two words.
  EXPECT_EQ(contents.skipped, (Counts{0, 0, 0, 499'998}));
  // Index 3 holds the duplicates. ASSERT leaves the test when there are not three examples,
  // because the next lines index them.
  ASSERT_EQ(contents.examples[3].size(), 3u);
  EXPECT_EQ(contents.examples[3][0].line, 3u) << "the first copies in the file";
  EXPECT_EQ(contents.examples[3][2].line, 5u);
}

// The counts of a kind of file are the same whatever its size, on either
// side of the sizes at which the reader compacts its words (every 200 000
// taken) and refuses a file (more than 100 000 different words).
TEST(WordFile, CountsTheSameWhateverTheSize) {
  const struct {
    const char* what;
    bool capitals;
    bool small_word_after;  // makes every word in capitals a name, copies too
  } kinds[] = {
      {"capitals", true, false},
      {"small letters", false, false},
      {"capitals, then a small word", true, true},
  };
  for (const auto& kind : kinds) {
    // Written twice, 50 000 words make 100 000 lines and 100 000 words exactly 200 000, where
    // compacting falls due. 99 999 and 100 001 lie just beside the limit on different words, and
    // 150 000 goes past 200 000 in the middle of the second copy.
    for (const std::uint64_t k : {3u, 50'000u, 99'999u, 100'000u, 100'001u, 150'000u}) {
      SCOPED_TRACE(std::string(kind.what) + ", " + std::to_string(k) + " words twice");
      WordFileReader reader;
      for (int copy = 0; copy < 2; ++copy) {
        // The whole run is written before it is repeated, so the copy of a word stands k lines
        // after it.
        for (std::uint64_t n = 0; n < k; ++n) {
          std::string line = NumberedWord(n) + "\n";
          if (kind.capitals) {
            // toupper is undefined for a negative char, hence the cast; it leaves the line end as
            // it is.
            for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          }
          reader.Feed(line);
        }
      }
      if (kind.small_word_after) reader.Feed("zwangerschap\n");
      const WordFileContents contents = reader.Finish();

      std::vector<std::uint64_t> example_lines;
      const auto& examples = contents.examples[kind.small_word_after ? 2 : 3];
      for (const SkipExample& example : examples) example_lines.push_back(example.line);
      // One small letter on the last line turns all 2k words before it into names, and names do
      // not count towards the limit: 150 000 different ones give no error. A file in capitals can
      // therefore not be refused for its number of words while a small letter may still follow.
      if (kind.small_word_after) {
        EXPECT_EQ(contents.error, "");
        EXPECT_EQ(Words(contents), std::vector<std::string>{"ZWANGERSCHAP"});
        EXPECT_EQ(contents.skipped, (Counts{0, 0, 2 * k, 0}));
        EXPECT_EQ(example_lines, (std::vector<std::uint64_t>{1, 2, 3}));
      } else if (k > kMaxFileWords) {
        // Reached with 100 001 and 150 000. The copies do not tip the scale, as 100 000 words
        // written twice are accepted.
        EXPECT_EQ(contents.error, "more than 100000 different words of twelve letters");
      } else {
        EXPECT_EQ(contents.error, "");
        EXPECT_EQ(contents.WordCount(), k);
        EXPECT_EQ(contents.skipped, (Counts{0, 0, 0, k}));
        EXPECT_EQ(example_lines, (std::vector<std::uint64_t>{k + 1, k + 2, k + 3}))
            << "the first copies";
      }
    }
  }
}

}  // namespace
}  // namespace game
