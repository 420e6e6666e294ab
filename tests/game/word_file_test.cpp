// A word file of the player's own: folding, the skipped lines and their
// reasons, bad input, and the system's files.
#include "game/word_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

using Counts = std::array<std::uint64_t, kSkipReasons>;  // length, not a letter, name, duplicate

WordFileContents ReadAll(std::string_view bytes) {
  WordFileReader reader;
  reader.Feed(bytes);
  return reader.Finish();
}

// The same bytes, one at a time: a split anywhere, even inside a character.
WordFileContents ReadByteByByte(std::string_view bytes) {
  WordFileReader reader;
  for (const char byte : bytes) reader.Feed({&byte, 1});
  return reader.Finish();
}

std::vector<std::string> Words(const WordFileContents& contents) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < contents.WordCount(); ++i) {
    words.push_back(contents.letters.substr(i * 12, 12));
  }
  return words;
}

TEST(WordFile, FoldsAndSkips) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> words;
    Counts skipped;
  } cases[] = {
      // Folding to the capitals A..Z.
      {"plain small letters", "zwangerschap\n", {"ZWANGERSCHAP"}, {}},
      {"diaeresis", "coördinaties\nideeënbussen\n", {"COORDINATIES", "IDEEENBUSSEN"}, {}},
      {"acute, grave, circumflex", "élèvecrêpéáà\n", {"ELEVECREPEAA"}, {}},
      {"cedilla, tilde, ring", "çñåõãçñåõãçñ\n", {"CNAOACNAOACN"}, {}},
      {"Latin Extended-A", "łódźśćžščřňő\n", {"LODZSCZSCRNO"}, {}},
      {"ligatures spelled out", "ĳzerwinkels\nstraßenbahn\n", {"IJZERWINKELS", "STRASSENBAHN"}, {}},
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
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bytewise ? ", byte by byte" : ""));
      const WordFileContents contents = bytewise ? ReadByteByByte(c.bytes) : ReadAll(c.bytes);
      EXPECT_EQ(contents.error, "");
      EXPECT_EQ(Words(contents), c.words);
      EXPECT_EQ(contents.skipped, c.skipped);
    }
  }
}

TEST(WordFile, RefusesWhatIsNotUtf8WithItsLine) {
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"Latin-1", "zwangerschap\ncaf\xe9\n", "line 2 is not UTF-8"},
      {"a lone continuation byte", "\x80", "line 1 is not UTF-8"},
      {"an overlong slash", "a\nb\n\xc0\xaf\n", "line 3 is not UTF-8"},
      {"an overlong of three bytes", "\xe0\x80\xaf", "line 1 is not UTF-8"},
      {"a surrogate", "\xed\xa0\x80\n", "line 1 is not UTF-8"},
      {"past U+10FFFF", "\xf4\x90\x80\x80\n", "line 1 is not UTF-8"},
      {"a line end inside a character", "ab\xc3\nc\n", "line 1 is not UTF-8"},
      {"cut off at the end", "zwangerschap\nab\xc3", "line 2 is not UTF-8"},
      {"in a comment", "# caf\xe9\n", "line 1 is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.bytes).error, c.error);
    EXPECT_EQ(ReadByteByByte(c.bytes).error, c.error);
  }
}

// Letters of word number `n`, all distinct: n written in base 26.
std::string NumberedWord(std::size_t n) {
  std::string word(12, 'a');
  for (std::size_t i = 12; i-- > 0 && n > 0; n /= 26) word[i] = static_cast<char>('a' + n % 26);
  return word;
}

TEST(WordFile, HoldsAHundredThousandDifferentWordsAndNoMore) {
  WordFileReader enough;
  for (std::size_t n = 0; n < 100'000; ++n) enough.Feed(NumberedWord(n) + "\n");
  const WordFileContents taken = enough.Finish();
  EXPECT_EQ(taken.error, "");
  EXPECT_EQ(taken.WordCount(), 100'000u);
  EXPECT_EQ(taken.letters.substr(0, 24), "AAAAAAAAAAAAAAAAAAAAAAAB");

  WordFileReader too_many;
  for (std::size_t n = 0; n <= 200'000; ++n) too_many.Feed(NumberedWord(n) + "\n");
  EXPECT_EQ(too_many.Finish().error, "more than 100000 different words of twelve letters");
}

TEST(WordFile, AWordRepeatedHalfAMillionTimesIsOneWord) {
  WordFileReader reader;
  const std::string block = [] {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += i % 2 ? "zwangerschap\n" : "aankondiging\r\n";
    return lines;
  }();
  for (int i = 0; i < 500; ++i) reader.Feed(block);  // past the room for 200 000 lines twice
  const WordFileContents contents = reader.Finish();
  EXPECT_EQ(Words(contents), (std::vector<std::string>{"AANKONDIGING", "ZWANGERSCHAP"}));
  EXPECT_EQ(contents.skipped, (Counts{0, 0, 0, 499'998}));
  ASSERT_EQ(contents.examples[3].size(), 3u);
  EXPECT_EQ(contents.examples[3][0].line, 3u) << "the first copies in the file";
  EXPECT_EQ(contents.examples[3][2].line, 5u);
}

TEST(WordFile, SummaryGivesCountsAndTheFirstExamples) {
  const std::string file =
      "# my list\n"
      "zwangerschap\n"
      "aankondiging\n"
      "a\n"
      "bb\n"
      "ccc\n"
      "dddd\n"
      "aanvals-linie\n"
      "Zwitserlands\n"
      "coördinaties\n"
      "coordinaties\n"
      "aankondigingen en nog een heel lange regel daarachter\n";
  EXPECT_EQ(WordFileSummary("list.txt", ReadAll(file)),
            "list.txt: 3 usable words\n"
            "skipped lines, by reason:\n"
            "  another length           4  (line 4 \"a\", line 5 \"bb\", line 6 \"ccc\")\n"
            "  not a letter             2  (line 8 \"aanvals-linie\", "
            "line 12 \"aankondigingen en nog een heel lange reg...\")\n"
            "  name                     1  (line 9 \"Zwitserlands\")\n"
            "  duplicate                1  (line 11 \"COORDINATIES\" as line 10)\n");
  EXPECT_EQ(WordFileSummary("een.txt", ReadAll("zwangerschap")), "een.txt: 1 usable word\n");
  EXPECT_EQ(WordFileSummary("leeg.txt", ReadAll("# nothing\n\n")), "leeg.txt: no usable word\n");
}

class WordFileOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("lettervloed-words-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(WordFileOnDisk, TheSystemsReasons) {
  EXPECT_EQ(ReadWordFile((dir_ / "missing").string()).error, "No such file or directory");
  EXPECT_EQ(ReadWordFile(dir_.string()).error, "Is a directory");
  EXPECT_EQ(ReadWordFile(Write("f", "x") + "/below").error, "Not a directory");
}

TEST_F(WordFileOnDisk, ALineOfAMegabyte) {
  const std::string path = Write("long", "zwangerschap\n" + std::string(1 << 20, 'a') + "\n" +
                                             std::string(1 << 20, '-') + "\naankondiging");
  const WordFileContents contents = ReadWordFile(path);
  EXPECT_EQ(contents.error, "");
  EXPECT_EQ(Words(contents), (std::vector<std::string>{"AANKONDIGING", "ZWANGERSCHAP"}));
  EXPECT_EQ(contents.skipped, (Counts{1, 1, 0, 0}));
  EXPECT_EQ(contents.examples[0][0].text, std::string(40, 'a') + "...");
}

TEST_F(WordFileOnDisk, APipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    const std::string lines = "aankondiging\nzwangerschap\n";
    for (int i = 0; i < 10'000; ++i) {
      if (write(ends[1], lines.data(), lines.size()) < 0) break;
    }
    close(ends[1]);
  });
  const WordFileContents contents = ReadWordFile("/dev/fd/" + std::to_string(ends[0]));
  writer.join();
  close(ends[0]);
  EXPECT_EQ(contents.error, "");
  EXPECT_EQ(Words(contents), (std::vector<std::string>{"AANKONDIGING", "ZWANGERSCHAP"}));
  EXPECT_EQ(contents.skipped, (Counts{0, 0, 0, 19'998}));
}

// Debian's Dutch word list, as wdutch 1:2.20.19 (Debian 12) has it.
TEST(WordFileDictionary, TheDutchWordList) {
  const char* path = "/usr/share/dict/nederlands";
  if (access(path, R_OK) != 0) GTEST_SKIP() << path << " is not installed (Debian: wdutch)";
  const WordFileContents contents = ReadWordFile(path);
  EXPECT_EQ(contents.error, "");
  EXPECT_EQ(contents.WordCount(), 36'909u);
  EXPECT_EQ(contents.skipped, (Counts{356'729, 17'620, 2'025, 5}));
  EXPECT_EQ(contents.letters.substr(0, 12), "AALBESSENJAM");
  EXPECT_EQ(contents.letters.substr(contents.letters.size() - 12), "ZWINGELSPAAN");
  ASSERT_EQ(contents.examples[2].size(), 3u);
  EXPECT_EQ(contents.examples[2][0].text, "Aalberselaan");
  ASSERT_EQ(contents.examples[3].size(), 3u);
  EXPECT_EQ(contents.examples[3][1].text, "MAISKIEMOLIE") << "maïskiemolie after maiskiemolie";
}

}  // namespace
}  // namespace game
