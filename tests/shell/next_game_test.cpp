// The page's choices of words and code, as it answers the program's
// question as each game begins.
#include "shell/next_game.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

const game::CalendarDate kDay{2026, 12, 18};
const game::GameCode k7QK29MXA{0x3de624d3aa};

TEST(NextGame, AnswersWithItsCode) {
  NextGame next;
  EXPECT_FALSE(next.Choices({}, kDay).coded) << "random play at first";

  next.PlayDaily();
  auto coded = next.Choices({}, kDay).coded;
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->code, game::DailyCode(kDay));
  EXPECT_EQ(coded->day, kDay);
  coded = next.Choices({}, {2026, 12, 19}).coded;
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->day, (game::CalendarDate{2026, 12, 19})) << "the date of each game";

  next.PlayCode(k7QK29MXA);
  coded = next.Choices({}, kDay).coded;
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->code, k7QK29MXA);
  EXPECT_FALSE(coded->day);

  next.PlayRandom();
  EXPECT_FALSE(next.Choices({}, kDay).coded);
}

TEST(NextGame, AnswersWithWordsOnlyWhereOthersArePlayed) {
  const std::string own = "FIETSENMAKERZONNEBLOEMEN";
  const game::WordListId dictionary{game::WordListId::Kind::kDictionary, ""};
  NextGame next;
  EXPECT_FALSE(next.Choices({}, kDay).words) << "the built-in words, in play";

  next.UseWords(game::OwnWordList(own), own);
  auto words = next.Choices({}, kDay).words;
  ASSERT_TRUE(words);
  EXPECT_EQ(words->id, game::OwnWordList(own));
  EXPECT_EQ(words->letters, own);
  // The program plays them: the same list is not copied again; a new run,
  // after "9", plays the built-in words and gets them again.
  EXPECT_FALSE(next.Choices(game::OwnWordList(own), kDay).words);
  EXPECT_TRUE(next.Choices({}, kDay).words);

  next.UseWords(dictionary, "ZONNEBLOEMEN");
  words = next.Choices(game::OwnWordList(own), kDay).words;
  ASSERT_TRUE(words);
  EXPECT_EQ(words->id, dictionary);
  EXPECT_EQ(words->letters, "ZONNEBLOEMEN");

  next.UseWords({}, {});
  words = next.Choices(dictionary, kDay).words;
  ASSERT_TRUE(words);
  EXPECT_EQ(words->id, game::WordListId{});
  EXPECT_EQ(words->letters, "") << "the built-in words";
}

}  // namespace
}  // namespace shell
