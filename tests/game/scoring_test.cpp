// The points rule, the points line and the ranking of the results.
#include <gtest/gtest.h>

#include <vector>

#include "game/evaluation.hpp"
#include "game/results.hpp"

namespace game {
namespace {

// A right answer earns 12 less the turn result, so 5 gives 7 and 12 gives 0; a wrong one earns 0
// whatever the result.
TEST(Scoring, PointsRule) {
  const struct {
    int turn_result;
    bool correct;
    int points;
  } cases[] = {
      {0, true, 12}, {1, true, 11}, {5, true, 7},  {11, true, 1},
      {12, true, 0}, {0, false, 0}, {7, false, 0}, {12, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TurnPoints(c.turn_result, c.correct), c.points) << c.turn_result << " " << c.correct;
  }
}

// Only 1 takes the singular, and two more blanks make up for its dropped letters: that line is 35
// characters long like those for 0 and 2, while 12 gives 36.
TEST(Scoring, PointsLine) {
  const struct {
    int points;
    console::Text line;
  } cases[] = {
      {12, "U verdient 12 punten" + std::string(16, ' ')},
      {2, "U verdient 2 punten" + std::string(16, ' ')},
      {1, "U verdient 1 punt" + std::string(18, ' ')},
      {0, "U verdient 0 punten" + std::string(16, ' ')},
  };
  for (const auto& c : cases) EXPECT_EQ(PointsText(c.points), c.line) << c.points;
}

// Ties need not follow player number: 5, 5, 7 must rank as 3, 2, 1, as if players 1 and 3 had
// changed places, so a stable sort, giving 3, 1, 2, would fail.
TEST(Scoring, Ranking) {
  const struct {
    std::vector<std::int16_t> scores;  // players 1..n
    std::vector<int> players;          // by rank
  } cases[] = {
      {{57}, {1}},
      {{7, 5, 5}, {1, 2, 3}},
      {{5, 5, 7}, {3, 2, 1}},
      {{5, 7, 5}, {2, 1, 3}},
      {{3, 5, 5}, {2, 3, 1}},
      {{5, 3, 5}, {1, 3, 2}},
      {{20, 10, 30, 20}, {3, 1, 4, 2}},
      {{9, 9, 9, 9}, {1, 2, 3, 4}},
      {{0, 120, 100, 0}, {2, 3, 1, 4}},
  };
  for (const auto& c : cases) {
    std::vector<std::int16_t> score = {-1};  // element 0 unused
    score.insert(score.end(), c.scores.begin(), c.scores.end());
    const int count = static_cast<int>(c.scores.size());
    const Ranking ranking = RankPlayers(score, count);
    for (int r = 1; r <= count; ++r) {
      EXPECT_EQ(ranking.RankPlayer[r], c.players[r - 1]) << "rank " << r << " of case " << count;
      // Both lists start at 0: for 20, 10, 30, 20, rank 1 reads player 3, whose score is element
      // 2, 30.
      EXPECT_EQ(ranking.RankPoints[r], c.scores[c.players[r - 1] - 1]) << "rank " << r;
    }
  }
}

}  // namespace
}  // namespace game
