// The page's choices of words and code, as they go into the settings of the
// next game.
#include "shell/next_game.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

const game::CalendarDate kDay{2026, 12, 18};
const game::GameCode k7QK29MXA{0x3de624d3aa};

TEST(NextGame, PutsItsCodeIntoTheSettings) {
  NextGame next;
  RunSettings settings;
  next.Apply(settings, kDay);
  EXPECT_FALSE(settings.coded) << "random play at first";

  next.PlayDaily();
  next.Apply(settings, kDay);
  ASSERT_TRUE(settings.coded);
  EXPECT_EQ(settings.coded->code, game::DailyCode(kDay));
  EXPECT_EQ(settings.coded->day, kDay);
  next.Apply(settings, {2026, 12, 19});
  EXPECT_EQ(settings.coded->day, (game::CalendarDate{2026, 12, 19})) << "the date of each game";

  next.PlayCode(k7QK29MXA);
  next.Apply(settings, kDay);
  ASSERT_TRUE(settings.coded);
  EXPECT_EQ(settings.coded->code, k7QK29MXA);
  EXPECT_FALSE(settings.coded->day);

  next.PlayRandom();
  next.Apply(settings, kDay);
  EXPECT_FALSE(settings.coded);
}

TEST(NextGame, HandsOverNewWordsOnce) {
  const std::string own = "FIETSENMAKERZONNEBLOEMEN";
  NextGame next;
  RunSettings settings;
  next.UseWords(game::OwnWordList(own), own);
  next.Apply(settings, kDay);
  EXPECT_EQ(settings.word_list, game::OwnWordList(own));
  EXPECT_EQ(settings.file_words, own);

  // The program has loaded them: the same list again is not copied again.
  settings.file_words.clear();
  next.Apply(settings, kDay);
  EXPECT_EQ(settings.file_words, "");

  // The page's next run, after "9", starts from settings of its own.
  RunSettings next_run;
  next.Apply(next_run, kDay);
  EXPECT_EQ(next_run.word_list, game::OwnWordList(own));
  EXPECT_EQ(next_run.file_words, own);

  const game::WordListId dictionary{game::WordListId::Kind::kDictionary, ""};
  next.UseWords(dictionary, "ZONNEBLOEMEN");
  next.Apply(settings, kDay);
  EXPECT_EQ(settings.word_list, dictionary);
  EXPECT_EQ(settings.file_words, "ZONNEBLOEMEN");

  next.UseWords({}, {});
  next.Apply(settings, kDay);
  EXPECT_EQ(settings.word_list, game::WordListId{});
  EXPECT_EQ(settings.file_words, "") << "the built-in words";
}

}  // namespace
}  // namespace shell
