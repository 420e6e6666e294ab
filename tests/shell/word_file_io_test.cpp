// The word file read from the system: its reasons for a file it cannot
// read, a pipe, a file refused at its first bad line, and the Dutch word list.
#include "shell/word_file_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>

#include "tests/support/scratch_dir.hpp"

namespace shell {
namespace {

// Length, not a letter, name, duplicate.
using Counts = std::array<std::uint64_t, game::kSkipReasons>;

class WordFileOnDisk : public testing::Test {
 protected:
  support::ScratchDir dir_{"lettervloed-word-file"};
};

TEST_F(WordFileOnDisk, TheSystemsReasons) {
  EXPECT_EQ(ReadWordFile(dir_.PathOf("missing")).error, "No such file or directory");
  EXPECT_EQ(ReadWordFile(dir_.Path()).error, "Is a directory");
  EXPECT_EQ(ReadWordFile(dir_.Write("f", "x") + "/below").error, "Not a directory");
}

// A refused file is read no further: a device that never ends, ends at once.
TEST_F(WordFileOnDisk, StopsAtTheFirstRefusedLine) {
  const std::string kNul = "line 1 holds a NUL byte: not a text file";
  EXPECT_EQ(ReadWordFile("/dev/zero").error, kNul);
  EXPECT_EQ(ReadWordFile("/dev/full").error, kNul);
  const std::string path = dir_.Write("long", "zwangerschap\n" + std::string(1 << 20, 'a') + "\n");
  EXPECT_EQ(ReadWordFile(path).error, "line 2 is longer than 4096 bytes: not a word list");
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
  const game::WordFileContents contents = ReadWordFile("/dev/fd/" + std::to_string(ends[0]));
  writer.join();
  close(ends[0]);
  EXPECT_EQ(contents.error, "");
  EXPECT_EQ(contents.letters, "AANKONDIGINGZWANGERSCHAP");
  EXPECT_EQ(contents.skipped, (Counts{0, 0, 0, 19'998}));
}

// Debian's Dutch word list, as wdutch 1:2.20.19 (Debian 12) has it.
TEST(WordFileDictionary, TheDutchWordList) {
  const char* path = "/usr/share/dict/nederlands";
  if (access(path, R_OK) != 0) GTEST_SKIP() << path << " is not installed (Debian: wdutch)";
  const game::WordFileContents contents = ReadWordFile(path);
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
}  // namespace shell
