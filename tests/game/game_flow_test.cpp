// The player-count question, and one game after another.
#include <gtest/gtest.h>

#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"

namespace game {
namespace {

// Runs the player-count question and whole games against a scripted virtual terminal. One test
// feeds keys to AskPlayerCount and checks its result, the beeps and the screen; the other plays
// two games in a row and compares the score panel, the results and the stored scores. The script
// has to be queued before AskPlayerCount or PlayGame is called, since these block until their keys
// arrive. Game lives on between the calls within one test, and the second test depends on that.
class PlayerCountQuestion : public GameTest {};

// The question over rows 10..22 of '+' in 2 on 0: its area (rows 11..22,
// columns 5..75) blanked in the inner area's colours, the rest left alone.
const ScreenPicture kQuestion = {
    {
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++ ",
        "++++                                                                       ++++ ",
        "++++                                                                       ++++ ",
        "++++                                                                       ++++ ",
        "++++                              1. 1 Speler                              ++++ ",
        "++++                              2. 2 Spelers                             ++++ ",
        "++++                              3. 3 Spelers                             ++++ ",
        "++++                              4. 4 Spelers                             ++++ ",
        "++++                                                                       ++++ ",
        "++++                                                                       ++++ ",
        "++++                         Kies het aantal spelers                       ++++ ",
        "++++                                                                       ++++ ",
        "++++                                                                       ++++ ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
    },
    {
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "mmmmiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiimmmmd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
    },
};
// The letters of kQuestion: i the question's own area, m the marker, whose 2 on 0 gives 0x02, d
// the cells never written.
const support::Legend kQuestionLegend = {{'i', 0x1f}, {'m', 0x02}, {'d', 0x07}};

// The cases share one console, so each sets up its own marker, player count and beep count before
// it asks.
TEST_F(PlayerCountQuestion, KeysAndScreen) {
  using namespace key;
  // `beeps` is the number of refused keys: in the first case 0, 5, 9, a, Enter, F1 and the up
  // arrow make seven before the 3 is taken.
  const struct {
    const char* what;
    std::vector<Text> keys;
    bool play;
    int players, beeps;
  } cases[] = {
      {"refused keys, then 3", {"0", "5", "9", "a", kEnter, F(1), kUp, "3"}, true, 3, 7},
      {"1 and 4", {"1"}, true, 1, 0},
      {"4", {"4"}, true, 4, 0},
      {"Esc cancels", {"x", kEsc}, false, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drawn afresh for each case, so that a picture left by the case before cannot pass for this
    // one.
    FillWithMarker(10, 22);
    // No case chooses 2, so a changed count proves that the key was stored, and a 2 after Esc
    // proves that cancelling leaves the count alone.
    Game.PlayerCount = 2;
    // The sink keeps the tones of the earlier cases, so the beeps are compared as a difference.
    const int beeps = Beeps(vc.sink);
    // Were this key kept, the question would end at once with two players, which no playing case
    // expects, and the Esc case would return true.
    vc.terminal.TypeNow("2");  // typed before the question: thrown away
    // The delay brings these keys in after the typed-ahead ones have been dropped; sent at once,
    // they would be lost with the 2.
    for (const Text& k : c.keys) vc.terminal.TypeAfter(10ms, k);
    EXPECT_EQ(AskPlayerCount(), c.play);
    EXPECT_EQ(Game.PlayerCount, c.players);
    EXPECT_EQ(Beeps(vc.sink) - beeps, c.beeps);

    ScreenCells cells;
    ReadScreenCells(cells);
    // Read after the question has returned: its text stays on the screen, after Esc as well as
    // after a choice.
    EXPECT_TRUE(support::Shows(cells, kQuestion, kQuestionLegend));
  }
}

// Plays `turns` turns on `t`: a key at each ready prompt, the space bar at
// once, then the answer that `answer` gives. The steps of a turn are added
// when the turn before has been answered, so an answer can be the word of its
// own turn; `then` adds the steps after the last turn.
void PlayTurns(VirtualTerminal& t, int turns, const std::function<Text()>& answer,
               const std::function<void()>& on_ready, const std::function<void()>& then) {
  // Reached once, after the last answer has been queued; a game of four players calls down from 4
  // to 0.
  if (turns == 0) {
    then();
    return;
  }
  // The innermost step captures the functions by value because it runs after this call has
  // returned. `t` is captured by reference and must outlive the script.
  t.When(RowShowing(22, "Druk op een toets"), on_ready, "x")
      .When(
          RowShowing(22, "Druk op de spatiebalk"), [] {}, " ")
      .When(RowShowing(22, "Toets uw antwoord in"), [&t, turns, answer, on_ready, then] {
        // `answer` is called only now, with the prompt on the screen, when Words.CurrentWord is
        // already the word of this turn. Enter goes along in the same text, so the answer is
        // complete before the next turn's steps are added.
        t.TypeNow(answer() + key::kEnter);
        PlayTurns(t, turns - 1, answer, on_ready, then);
      });
}

// Rows 7..12 of the score panel's columns.
std::vector<std::string> PanelRows(const ScreenCells& cells) {
  // Six rows hold the panel at its tallest, a frame around four players. With two players the
  // frame closes at row 10, and rows 11 and 12 show what lies below it.
  std::vector<std::string> rows;
  for (int row = 7; row <= 12; ++row) rows.push_back(CellsText(cells, row, 49, 20));
  return rows;
}

class GameFlow : public GameTest {
 protected:
  // With one round a game has one turn for each player, which is why Play can pass the player
  // count as the number of turns.
  GameFlow() { Game.RoundCount = 1; }

  // One game of `players` through the question; the screen at each ready
  // prompt and at the results.
  struct Seen {
    // One screen for each turn, taken before that turn is answered, so the points of the turn
    // itself are not yet in it.
    std::vector<ScreenCells> ready;
    ScreenCells results{};
  };
  // Queues the whole game first and then runs the question and the game. The steps hold references
  // to the local `seen`, so they must all have run before this returns.
  Seen Play(int players, const std::function<Text()>& answer) {
    Seen seen;
    auto& t = vc.terminal;
    // The digit for the count, such as 4 players giving "4"; the question takes 1 to 4 only.
    t.TypeWhenShown("Kies het aantal spelers", Text(1, static_cast<char>('0' + players)));
    PlayTurns(
        t, players, answer, [&] { seen.ready.push_back(t.Shown()); },
        [&] {
          t.When(
              RowShowing(12, "UITSLAG"), [&] { seen.results = t.Shown(); }, "x");
        });
    EXPECT_TRUE(AskPlayerCount());
    PlayGame();
    // A step still waiting would mean that a prompt never came or that the game ended early.
    EXPECT_TRUE(t.ScriptDone());
    return seen;
  }
};

// Both games run on the same Game state, so points left from the first would show up in the
// second. The wrong answer has twelve capitals, because a shorter one would be refused at the
// entry and not counted as wrong.
TEST_F(GameFlow, TwoPlayersAfterFourResetOnlyTheirOwnScores) {
  const auto right = [] { return Words.CurrentWord; };
  const Seen four = Play(4, right);
  ASSERT_EQ(four.ready.size(), 4u);
  const std::string top = "╔" + Repeat("═", 18) + "╗";
  const std::string bottom = "╚" + Repeat("═", 18) + "╝";
  const std::string none(20, ' ');
  // At the fourth ready prompt players 1 to 3 have answered and hold 12 points each, while player
  // 4 has yet to play.
  EXPECT_EQ(PanelRows(four.ready[3]),
            (std::vector<std::string>{top, "║ Speler 1 .... 12 ║", "║ Speler 2 .... 12 ║",
                                      "║ Speler 3 .... 12 ║", "║ Speler 4 ....  0 ║", bottom}));

  // Player 1 answers wrong and player 2 right: 0 and 12, not 12 and 24.
  const Seen two =
      Play(2, [] { return Game.CurrentPlayer == 1 ? Text("QQQQQQQQQQQQ") : Words.CurrentWord; });
  ASSERT_EQ(two.ready.size(), 2u);
  // Both screens show zeros: the second comes after player 1's wrong answer and before player 2's
  // right one.
  for (const ScreenCells& ready : two.ready) {
    EXPECT_EQ(PanelRows(ready),
              (std::vector<std::string>{top, "║ Speler 1 ....  0 ║", "║ Speler 2 ....  0 ║", bottom,
                                        none, none}));
    // PanelRows covers only the panel's own cells; this searches the screen for the names of
    // players who are not in the game.
    EXPECT_FALSE(ScreenShows(ready, "Speler 3"));
    EXPECT_FALSE(ScreenShows(ready, "Speler 4"));
  }
  // The results are ordered by points, not by player number: player 2 with 12 stands above player
  // 1 with 0.
  EXPECT_TRUE(support::Shows(
      two.results,
      ResultsPicture({" 1.  Speler 2 ...........  12", " 2.  Speler 1 ...........   0"}),
      screens::kTitleLegend));
  // Scores are indexed by player number from 1, so element 0 is left out of the comparison.
  EXPECT_EQ((std::array<int, 4>{Game.Score[1], Game.Score[2], Game.Score[3], Game.Score[4]}),
            (std::array<int, 4>{0, 12, 12, 12}))
      << "players 3 and 4 keep the points of the four-player game";
}

}  // namespace
}  // namespace game
