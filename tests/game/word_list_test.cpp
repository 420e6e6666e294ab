// The word table and the draw of a word.
#include "game/word_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "game/game.hpp"

namespace game {
namespace {

// A copy of the views, not of the letters, so a test can drop, swap or replace entries without
// touching the table itself.
std::vector<std::string_view> Table() {
  const auto table = WordTable();
  return {table.begin(), table.end()};
}

// Counts words that contain the part, not how often it occurs: a word with two Y's counts once.
int WordsWith(const std::string& part) {
  const auto table = WordTable();
  return static_cast<int>(std::count_if(table.begin(), table.end(), [&](std::string_view w) {
    return w.find(part) != std::string_view::npos;
  }));
}

TEST(WordList, LoadsTheTable) {
  // Fills the shared Words, which the checks below read; its words are numbered from 1, with an
  // empty entry at 0.
  LoadWordList();
  EXPECT_TRUE(IsSoundWordTable(WordTable()));
  EXPECT_EQ(Words.WordList[0], "");
  EXPECT_EQ(Words.WordList[1], "AANKONDIGING");
  EXPECT_EQ(Words.WordList[55], "BORDEAUXROOD");
  EXPECT_EQ(Words.WordList[336], "VYFENTWINTIG");
  EXPECT_EQ(Words.WordList[360], "ZWANGERSCHAP");
  // Facts of the table that a mistyped word would break.
  EXPECT_EQ(WordsWith("Y"), 35);
  // The one X is that of BORDEAUXROOD.
  EXPECT_EQ(WordsWith("X"), 1);
  // The table spells this sound with a Y, as in VYFENTWINTIG.
  EXPECT_EQ(WordsWith("IJ"), 0);
}

TEST(WordList, DamagedTablesAreFound) {
  // These strings are named because the tables hold only views: a temporary would be gone before
  // the table is checked.
  std::string eleven = "AANKONDIGIN";
  std::string lower = "aANMOEDIGING";
  std::string digit = "AANTREKKELY1";
  std::string accented = "AANVALSLINI\x82";
  // Twelve capitals that sort before every other word, so length, letters, order and count all
  // stay right and only a check of the first word itself can notice. The last word below does the
  // same at the other end.
  std::string first = "AAAAAAAAAAAA";
  std::string last = "ZZZZZZZZZZZZ";
  const struct {
    const char* what;
    std::function<void(std::vector<std::string_view>&)> damage;
  } cases[] = {
      {"a word missing", [](auto& t) { t.erase(t.begin() + 100); }},
      {"a word too many", [](auto& t) { t.insert(t.begin() + 100, "BLOEDARMOEDF"); }},
      {"eleven letters", [&](auto& t) { t[0] = eleven; }},
      {"a small letter", [&](auto& t) { t[1] = lower; }},
      {"a digit", [&](auto& t) { t[2] = digit; }},
      {"an accented letter", [&](auto& t) { t[3] = accented; }},
      {"two words swapped", [](auto& t) { std::swap(t[200], t[201]); }},
      {"a word twice", [](auto& t) { t[201] = t[200]; }},
      {"another first word", [&](auto& t) { t[0] = first; }},
      {"another last word", [&](auto& t) { t[359] = last; }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one damage cannot hide another.
    std::vector<std::string_view> table = Table();
    c.damage(table);
    EXPECT_FALSE(IsSoundWordTable(table)) << c.what;
  }
}

// The result is 1 + floor(r * n): 0.5 * 360 = 180 gives 181, and 0.7499 * 4 = 2.9996 gives 3 where
// 0.75 gives 4. As r stays below 1, n is never passed.
TEST(WordList, RandomWholeCoversOneToN) {
  const struct {
    double r;
    int n, expected;
  } cases[] = {
      {0.0, 360, 1}, {0.999999, 360, 360}, {0.5, 360, 181}, {0.0, 4, 1},
      {0.25, 4, 2},  {0.7499, 4, 3},       {0.75, 4, 4},    {0.3333, 3, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RandomWhole(c.r, c.n), c.expected) << c.r << " " << c.n;
}

TEST(WordList, ChooseWordTakesOneRandomNumber) {
  LoadWordList();
  for (const double seed : {1.0, 43200.0, 86399.5}) {
    console::Reseed(seed);
    const double r = console::Random();
    const double next = console::Random();
    // The same seed again, so ChooseWord draws the r noted above and must leave next as the
    // following number.
    console::Reseed(seed);
    ChooseWord();
    EXPECT_EQ(Words.CurrentWord, Words.WordList[RandomWhole(r, kWordCount)]) << seed;
    EXPECT_EQ(console::Random(), next) << "exactly one number was taken";
  }
}

TEST(WordList, AWordFilesWordsReplaceTheTable) {
  // The literals join into one string of 36 letters, cut every twelve; the words keep this order
  // and need not be sorted.
  LoadWordList(
      "ZONNEBLOEMEN"
      "FIETSENMAKER"
      "IJZERWINKELS");
  EXPECT_EQ(Words.WordList.Count(), 3);
  EXPECT_EQ(Words.WordList[0], "");
  EXPECT_EQ(Words.WordList[1], "ZONNEBLOEMEN");
  EXPECT_EQ(Words.WordList[3], "IJZERWINKELS");
  // 1 + floor(r * 3) of the one number taken.
  const struct {
    double seed;
    const char* word;
  } cases[] = {
      {86399.5, "ZONNEBLOEMEN"},  // r = 0.046
      {43200.0, "ZONNEBLOEMEN"},  // r = 0.232
      {2.0, "FIETSENMAKER"},      // r = 0.587
      {1.0, "IJZERWINKELS"},      // r = 0.768
  };
  for (const auto& c : cases) {
    console::Reseed(c.seed);
    const double r = console::Random();
    const double next = console::Random();
    console::Reseed(c.seed);
    ChooseWord();
    EXPECT_EQ(Words.CurrentWord, c.word) << c.seed << ": r = " << r;
    EXPECT_EQ(console::Random(), next) << "exactly one number was taken";
  }
  // Without an argument the built-in table comes back, which also undoes the change to the shared
  // list for tests that run later.
  LoadWordList();
  EXPECT_EQ(Words.WordList.Count(), 360);
  EXPECT_EQ(Words.WordList[360], "ZWANGERSCHAP");
}

}  // namespace
}  // namespace game
