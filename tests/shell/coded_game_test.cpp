// Games played with a code through the main loop: every turn drawn from the
// code and its number, and one share line for each game played to its end.
#include <gtest/gtest.h>

#include "game/letter_grid.hpp"
#include "game/turn_draws.hpp"
#include "shell/command_line.hpp"
#include "shell/next_game.hpp"
#include "shell/program.hpp"
#include "tests/game/game_fixture.hpp"

namespace shell {
namespace {

using namespace console;
using game::RowShowing;

constexpr int kNever = game::kWordNotClaimed;

struct TurnPlan {
  int claim_after = 0;  // marks before the space bar; kNever: no space bar
  bool right = true;    // the turn's word typed, or a wrong one
};

class CodedGame : public testing::Test {
 protected:
  explicit CodedGame(Nanos start = 12h) : vc(start) {}
  ~CodedGame() override {
    Shell = ShellState{};
    game::Game = game::GameState{};
  }

  // From the menu, a game of `plans.size()` turns for `players`, the words
  // typed those of `code`'s turns 1, 2, ... in order, drawn from `file_words`
  // (or the built-in words); `at_results` runs when the results show.
  // The game begins at the menu as soon as it shows, or at `begin_at`.
  void ScriptGame(
      game::GameCode code, int players, const std::vector<TurnPlan>& plans,
      const std::string& file_words = {}, const std::function<void()>& at_results = [] {},
      std::optional<Nanos> begin_at = std::nullopt) {
    game::LoadWordList(file_words);
    auto& t = vc.terminal;
    if (begin_at) {
      t.TypeAt(*begin_at, "1");
    } else {
      t.TypeWhenShown("Kies een mogelijkheid", "1");
    }
    t.TypeWhenShown("Kies het aantal spelers", std::to_string(players));
    ScriptTurns(code, 1, plans, at_results);
  }

  // Turns `first`, `first` + 1, ... of a game of `code` as `plans` say, to
  // the results; each turn's screen at its ready prompt is kept in ready_.
  void ScriptTurns(game::GameCode code, int first, const std::vector<TurnPlan>& plans,
                   const std::function<void()>& at_results) {
    auto& t = vc.terminal;
    for (std::size_t i = 0; i < plans.size(); ++i) {
      const TurnPlan& plan = plans[i];
      const std::string word = game::DrawTurn(code, first + static_cast<int>(i)).word;
      t.When(
          RowShowing(22, "Druk op een toets"), [this] { ready_.push_back(vc.terminal.Shown()); },
          " ");
      if (plan.claim_after == 0) {
        t.When(
            RowShowing(22, "Druk op de spatiebalk"), [] {}, " ");
      } else if (plan.claim_after < kNever) {
        // The mark of the letter blinks.
        t.When(
            [k = plan.claim_after](const ScreenCells& cells) {
              return cells[CellIndex(game::ScreenRowOf(game::Letters.PathRow[k]),
                                     game::ScreenColOf(game::Letters.PathCol[k]))]
                         .attr == 0xf0;
            },
            [] {}, " ");
      }
      if (plan.claim_after < kNever) {
        t.When(
            RowShowing(22, "Toets uw antwoord in"), [] {},
            (plan.right ? word : "QQQQQQQQQQQQ") + "\r");
      }
      AwaitVerdict();
    }
    t.When(RowShowing(12, "UITSLAG"), at_results, "x");
  }

  // The turn's verdict, so that the next turn's steps wait for its prompt.
  void AwaitVerdict() {
    vc.terminal.When(
        [](const ScreenCells& cells) {
          const std::string message = RowUtf8(cells, 22);
          return message.find("U verdient") != std::string::npos ||
                 message.find("niet geraden") != std::string::npos;
        },
        [] {});
  }

  // Abandons the game at its first ready prompt.
  void ScriptAbandonedGame() {
    vc.terminal.TypeWhenShown("Kies een mogelijkheid", "1")
        .TypeWhenShown("Kies het aantal spelers", "1")
        .When(
            RowShowing(22, "Druk op een toets"), [] {}, key::kEsc)
        .TypeWhenShown("Spel afbreken", "J");
  }

  // Ends the script with "9" and runs the program; the share lines given.
  std::vector<std::string> Run(RunSettings settings) {
    vc.terminal.TypeWhenShown("Kies een mogelijkheid", "9");
    std::vector<std::string> shared;
    settings.share = [&](const std::string& line) { shared.push_back(line); };
    EXPECT_EQ(RunLettervloed(std::move(settings)), 0);
    EXPECT_TRUE(vc.terminal.ScriptDone());
    return shared;
  }

  VirtualConsole vc;
  std::vector<ScreenCells> ready_;
};

const game::GameCode k7QK29MXA{0x3de624d3aa};

// Turns 1, 3, ..., 19 are player 1's, 2, 4, ..., 20 player 2's.
const std::vector<TurnPlan> kTwoPlayerTurns = {
    {0, true}, {0, false},      {1, true},  {5, true}, {2, true}, {kNever, true}, {3, true},
    {1, true}, {4, true},       {12, true}, {5, true}, {0, true}, {6, true},      {3, false},
    {7, true}, {kNever, false}, {8, true},  {2, true}, {9, true}, {11, true},
};

TEST_F(CodedGame, TwoPlayersShareTheirPoints) {
  ScriptGame(k7QK29MXA, 2, kTwoPlayerTurns);
  const std::vector<std::string> shared = Run({.coded = game::CodedGame{k7QK29MXA, std::nullopt}});
  EXPECT_EQ(shared, std::vector<std::string>{"Lettervloed spel 7QK2-9MXA | ingebouwde woorden"
                                             " | Speler 1: 75 (12 11 10 9 8 7 6 5 4 3)"
                                             " | Speler 2: 41 (0 7 0 11 0 12 0 0 10 1)"});
  EXPECT_EQ(game::Game.Score[1], 75) << "as the results showed";
  EXPECT_EQ(game::Game.Score[2], 41);
}

// A game of two taken up at a turn's start, as another referee takes up a
// room's: the turn shows as it did (the same grid, the same word, the same
// scores on the screen), the turns after it are the same, and so are the
// results and the share line. Past the last turn it is taken up at its results.
TEST_F(CodedGame, AGameResumedAtATurnsStartPlaysOnAsTheOriginal) {
  const std::vector<TurnPlan>& plans = kTwoPlayerTurns;
  const game::CodedGame coded{k7QK29MXA, std::nullopt};
  std::vector<game::TurnStart> told;
  ScriptGame(k7QK29MXA, 2, plans);
  const std::vector<std::string> shared =
      Run({.coded = coded, .turn_starts = [&](const game::TurnStart& at) { told.push_back(at); }});
  ASSERT_EQ(told.size(), plans.size() + 1) << "each turn, and the results";
  const std::vector<ScreenCells> original = std::exchange(ready_, {});
  for (const int turn : {1, 2, 8, 15, 20, 21}) {
    SCOPED_TRACE("from turn " + std::to_string(turn));
    const game::TurnStart& at = told[static_cast<std::size_t>(turn - 1)];
    EXPECT_EQ(at.turn, turn);
    EXPECT_TRUE(game::IsReachable(at, 10));
    ScriptTurns(k7QK29MXA, turn, std::vector(plans.begin() + turn - 1, plans.end()), [] {});
    std::vector<game::TurnStart> told_again;
    EXPECT_EQ(Run({.coded = coded,
                   .turn_starts = [&](const game::TurnStart& s) { told_again.push_back(s); },
                   .resume = at}),
              shared);
    EXPECT_EQ(told_again, std::vector(told.begin() + turn - 1, told.end()));
    ASSERT_EQ(ready_.size(), original.size() - static_cast<std::size_t>(turn - 1));
    for (std::size_t i = 0; i < ready_.size(); ++i) {
      EXPECT_EQ(ready_[i], original[i + static_cast<std::size_t>(turn - 1)])
          << "the ready prompt of turn " << turn + static_cast<int>(i);
    }
    ready_.clear();
  }
}

// Which points a game can stand at.
TEST(TurnStart, IsReachableOnlyAsTheTurnsPlayedLeaveIt) {
  using Points = std::array<std::vector<int>, game::kMaxPlayers + 1>;
  const struct {
    game::TurnStart at;
    bool reachable;
  } cases[] = {
      {{1, 1, {}}, true},
      {{2, 4, Points{{{}, {12, 3}, {0}}}}, true},
      {{2, 21, Points{{{}, std::vector(10, 1), std::vector(10, 0)}}}, true},  // the results
      {{3, 3, Points{{{}, {1}, {2}, {}}}}, true},
      {{2, 22, Points{{{}, std::vector(11, 1), std::vector(10, 0)}}}, false},  // past them
      {{0, 1, {}}, false},
      {{5, 1, {}}, false},
      {{1, 0, {}}, false},
      {{2, 4, Points{{{}, {12}, {0, 0}}}}, false},  // player 2 ahead of player 1
      {{2, 3, Points{{{}, {13}, {0}}}}, false},     // more than a word's letters
      {{2, 3, Points{{{}, {-1}, {0}}}}, false},
      {{1, 2, Points{{{}, {4}, {4}}}}, false},  // a player beyond the count
      {{1, 2, Points{{{4}, {4}}}}, false},      // player 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::IsReachable(c.at, 10), c.reachable)
        << c.at.player_count << " players at turn " << c.at.turn;
  }
}

TEST_F(CodedGame, TheDaysGameShowsTheDate) {
  Options options;
  options.daily = true;
  const auto coded = CodedGameOf(options, [] { return game::CalendarDate{2026, 12, 18}; });
  const std::string words = "FIETSENMAKERZONNEBLOEMEN";
  ScriptGame(coded->code, 1, std::vector<TurnPlan>(10, TurnPlan{0, true}), words);
  EXPECT_EQ(Run({.file_words = words, .word_list = game::OwnWordList(words), .coded = coded}),
            std::vector<std::string>{"Lettervloed dag 2026-12-18 | eigen lijst " +
                                     game::OwnWordList(words).fingerprint +
                                     " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)"});
}

// The day's game of each game is that of the day it begins on: here the
// first begins before midnight, the second at 00:00:03.
class DailyAcrossMidnight : public CodedGame {
 protected:
  DailyAcrossMidnight() : CodedGame(23h + 45min) {}
};

TEST_F(DailyAcrossMidnight, EachGameIsTheDaysItBeginsOn) {
  const game::CalendarDate before{2026, 12, 31};
  const game::CalendarDate after{2027, 1, 1};
  std::vector<Nanos> asked;
  const auto today = [&] {
    asked.push_back(vc.clock.Now());
    return vc.clock.Now() < 24h ? before : after;
  };
  Options options;
  options.daily = true;
  const std::vector<TurnPlan> right(10, TurnPlan{0, true});
  ScriptGame(game::DailyCode(before), 1, right);
  ScriptGame(
      game::DailyCode(after), 1, right, {}, [] {}, 24h + 3s);
  const std::vector<std::string> shared = Run({.next_game = CodeOfEachGame(options, today)});
  EXPECT_EQ(shared, (std::vector<std::string>{"Lettervloed dag 2026-12-31 | ingebouwde woorden"
                                              " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)",
                                              "Lettervloed dag 2027-01-01 | ingebouwde woorden"
                                              " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)"}));
  ASSERT_EQ(asked.size(), 2u) << "once as each game begins";
  EXPECT_LT(asked[0], 24h);
  EXPECT_EQ(asked[1], 24h + 3s);
}

TEST_F(CodedGame, OneLineForEachGamePlayedToItsEnd) {
  const std::vector<TurnPlan> never(10, TurnPlan{kNever, true});
  ScriptAbandonedGame();
  ScriptGame(k7QK29MXA, 1, never);
  ScriptAbandonedGame();
  ScriptGame(k7QK29MXA, 1, std::vector<TurnPlan>(10, TurnPlan{0, true}));
  const std::vector<std::string> shared = Run({.coded = game::CodedGame{k7QK29MXA, std::nullopt}});
  EXPECT_EQ(shared, (std::vector<std::string>{"Lettervloed spel 7QK2-9MXA | ingebouwde woorden"
                                              " | Speler 1: 0 (0 0 0 0 0 0 0 0 0 0)",
                                              "Lettervloed spel 7QK2-9MXA | ingebouwde woorden"
                                              " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)"}))
      << "the same code replayed gives the same words";
}

// The page's choices, made while a game runs (here at its results), are
// taken as the next game begins: its words and code, and its share line.
TEST_F(CodedGame, ThePagesChoicesApplyFromTheNextGame) {
  const game::GameCode kSecondCode{0x1234567890};
  const std::string words = "FIETSENMAKERZONNEBLOEMENIJZERWINKELS";
  NextGame next;
  next.PlayCode(k7QK29MXA);
  const std::vector<TurnPlan> right(10, TurnPlan{0, true});
  ScriptGame(k7QK29MXA, 1, right, {}, [&] {
    next.PlayCode(kSecondCode);
    next.UseWords(game::OwnWordList(words), words);
  });
  ScriptGame(kSecondCode, 1, right, words);
  int games = 0;
  const std::vector<std::string> shared = Run({.next_game = [&](const game::WordListId& in_play) {
    ++games;
    return next.Choices(in_play, game::CalendarDate{2026, 12, 18});
  }});
  EXPECT_EQ(games, 2);
  EXPECT_EQ(shared,
            (std::vector<std::string>{"Lettervloed spel 7QK2-9MXA | ingebouwde woorden"
                                      " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)",
                                      "Lettervloed spel " + game::GameCodeText(kSecondCode) +
                                          " | eigen lijst " + game::OwnWordList(words).fingerprint +
                                          " | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)"}));
}

TEST_F(CodedGame, WithoutACodeNothingIsShared) {
  vc.terminal.TypeWhenShown("Kies een mogelijkheid", "1")
      .TypeWhenShown("Kies het aantal spelers", "1");
  for (int turn = 0; turn < 10; ++turn) {
    vc.terminal.When(
        RowShowing(22, "Druk op een toets"), [] {}, " ");
    AwaitVerdict();
  }
  vc.terminal.When(
      RowShowing(12, "UITSLAG"), [] {}, "x");
  EXPECT_EQ(Run({}), std::vector<std::string>{});
}

}  // namespace
}  // namespace shell
