// The draws of a game code's turns are the game's: DrawTurn against the real
// PlayGame on the virtual terminal, and one turn pinned, since a code once
// shared must give the same game in every later version.
#include "game/turn_draws.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "console/console.hpp"
#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"

namespace game {
namespace {

// The codes, as typed, that the page's build is compared on as well
// (tests/web/codes.test.js).
constexpr const char* kCodes[] = {"7QK2-9MXA", "00000000", "ZZZZ-ZZZZ", "dead-beef", "L0I1-OAB3"};

class TurnDrawsTest : public GameTest {};

// One player's ten turns of `code`, as the game played them: the path and
// word of the game state, the filler letters from the screen once shown.
std::vector<TurnDraws> PlayedDraws(VirtualTerminal& t, GameCode code,
                                   std::vector<std::string>& grids) {
  std::vector<TurnDraws> played;
  Game.Code = code;
  Game.PlayerCount = 1;
  for (int turn = 0; turn < Game.RoundCount; ++turn) {
    t.When(
         RowShowing(22, "Druk op een toets"), [] {}, " ")
        .When(
            RowShowing(22, "Druk op de spatiebalk"),
            [&] {
              TurnDraws draws{Letters, Words.CurrentWord, {}};
              std::string grid;
              for (int row = 1; row <= kFieldSize; ++row) {
                for (int col = 1; col <= kFieldSize; ++col) {
                  const auto shown = static_cast<char>(
                      t.Shown()[CellIndex(ScreenRowOf(row), ScreenColOf(col))].code);
                  grid += shown;
                  if (Letters.Grid[row][col] == kFreeCell) draws.fillers += shown;
                }
              }
              played.push_back(draws);
              grids.push_back(grid);
            },
            " ")
        .TypeWhenShown("Toets uw antwoord in", "QQQQQQQQQQQQ\r");
  }
  t.TypeWhenShown("UITSLAG", "x");
  PlayGame();
  EXPECT_TRUE(t.ScriptDone());
  return played;
}

TEST_F(TurnDrawsTest, AreTheTurnsThatTheGamePlays) {
  std::set<std::string> words;
  for (const char* typed : kCodes) {
    SCOPED_TRACE(typed);
    const GameCode code = *ParseGameCode(typed);
    std::vector<TurnDraws> drawn;
    for (int turn = 1; turn <= Game.RoundCount; ++turn) drawn.push_back(DrawTurn(code, turn));
    std::vector<std::string> grids;
    const std::vector<TurnDraws> played = PlayedDraws(vc.terminal, code, grids);
    ASSERT_EQ(played.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const int turn = static_cast<int>(i) + 1;
      const std::string json = TurnDrawsJson(code, turn, drawn[i]);
      EXPECT_EQ(TurnDrawsJson(code, turn, played[i]), json);
      // The screen's sixteen letters are the line's "grid".
      const std::string rows = grids[i].substr(0, 4) + "\",\"" + grids[i].substr(4, 4) + "\",\"" +
                               grids[i].substr(8, 4) + "\",\"" + grids[i].substr(12, 4);
      EXPECT_NE(json.find("\"grid\":[\"" + rows + "\"]}"), std::string::npos) << json;
      words.insert(drawn[i].word);
    }
  }
  EXPECT_GT(words.size(), 40u) << "fifty turns draw many different words";
}

TEST_F(TurnDrawsTest, TwoTurnsPinned) {
  // Computed apart from this program, in Python from the reseed's mapping
  // and the draws of the path, the word and the filler letters.
  const struct {
    const char* code;
    int turn;
    const char* json;
  } cases[] = {
      {"7QK2-9MXA", 1,
       R"({"code":"7QK2-9MXA","turn":1,"word":"SCHAAMTELOOS",)"
       R"("path":[[1,3],[2,4],[1,4],[2,3],[3,2],[2,1],[1,2],[1,1],[2,2],[3,1],[4,2],[4,3]],)"
       R"("fillers":"GZOT","grid":["ETSH","MLAC","OAGZ","OOST"]})"},
      {"ZZZZ-ZZZZ", 10,
       R"({"code":"ZZZZ-ZZZZ","turn":10,"word":"GRAFSCHENNIS",)"
       R"("path":[[2,2],[3,2],[3,3],[4,4],[4,3],[3,4],[2,4],[1,4],[1,3],[1,2],[2,1],[3,1]],)"
       R"("fillers":"JHDE","grid":["JNNE","IGHH","SRAC","DESF"]})"},
  };
  for (const auto& c : cases) {
    const GameCode code = *ParseGameCode(c.code);
    EXPECT_EQ(TurnDrawsJson(code, c.turn, DrawTurn(code, c.turn)), c.json);
  }
}

TEST_F(TurnDrawsTest, AnotherCodeOrTurnIsAnotherGame) {
  const GameCode code = *ParseGameCode("7QK2-9MXA");
  const std::string first = TurnDrawsJson(code, 1, DrawTurn(code, 1));
  EXPECT_EQ(TurnDrawsJson(code, 1, DrawTurn(code, 1)), first) << "the same code, the same turn";
  EXPECT_NE(TurnDrawsJson(code, 2, DrawTurn(code, 2)).substr(30), first.substr(30));
  const GameCode next{code.bits + 1};
  EXPECT_NE(TurnDrawsJson(next, 1, DrawTurn(next, 1)).substr(30), first.substr(30));
}

TEST(TurnSeed, IsTheCodeAndTheTurnsNumber) {
  const struct {
    std::uint64_t code;
    int turn;
    std::optional<std::uint64_t> seed;
  } cases[] = {
      {0x3de624d3aa, 1, 0x3de624d3aa000001},  // 7QK2-9MXA
      {0x3de624d3aa, 10, 0x3de624d3aa00000a},
      {0, 0, 0},
      {kGameCodeLimit - 1, kCodeTurnLimit - 1, ~std::uint64_t{0}},  // the last there are
      {kGameCodeLimit, 1, std::nullopt},
      {0, -1, std::nullopt},
      {0, kCodeTurnLimit, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TurnSeed(GameCode{c.code}, c.turn), c.seed) << c.code << " turn " << c.turn;
  }
}

TEST(TurnSeed, OutOfRangeIsAnArgumentErrorWithoutEffect) {
  constexpr std::uint64_t kSeed = 0x3de624d3aa000001;
  console::Seed(kSeed);
  console::Random();
  const double second = console::Random();
  std::vector<int> raised;
  console::SetErrorHandler([&](int number, int) { raised.push_back(number); });
  const struct {
    std::uint64_t code;
    int turn;
  } cases[] = {{kGameCodeLimit, 1}, {0x3de624d3aa, -1}, {0x3de624d3aa, kCodeTurnLimit}};
  for (const auto& c : cases) {
    console::Seed(kSeed);
    console::Random();
    ReseedTurn(GameCode{c.code}, c.turn);
    EXPECT_EQ(console::Random(), second) << c.code << " turn " << c.turn << ": the draws go on";
  }
  console::SetErrorHandler({});
  EXPECT_EQ(raised, std::vector<int>(3, console::kArgumentError));
}

}  // namespace
}  // namespace game
