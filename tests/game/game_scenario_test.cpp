// Whole games on the virtual terminal, from the first ready prompt to the
// results, with the screen read at the moments that matter.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iostream>
#include <map>
#include <set>

#include "game/letter_grid.hpp"
#include "game/turn.hpp"
#include "game/word_list.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"
#include "tests/game/word_text.hpp"

namespace game {
namespace {

// Runs complete games against a scripted terminal and compares the recorded screens, scores and
// beeps with the expected ones. PlayScripted queues the waits and keys of the whole game, then
// PlayGame runs through them while the queued actions copy the screen into GameSeen under names
// such as "answer" or "verdict". Since the game draws its own words, PlayWithRightWords plays a
// plan twice and types the words seen in the first run during the second. The tests read the
// copies through Moment, Marks and Message. Game, Letters and Words are globals shared with the
// game.
enum class Reply { kRight, kWrong, kNone, kElevenThenRight };

// What one player does in a turn. The reply matters only when the word is claimed: with
// claim_after at 13 the script queues no answer, so the reply has no effect.
struct TurnPlan {
  int claim_after = 0;  // marks before the space bar; 13: never
  Reply reply = Reply::kRight;
};

// A player follows the same TurnPlan in every round. Players count from 1, so the array has one
// slot more than kMaxPlayers and slot 0 stays unused.
struct GamePlan {
  int players = 1;
  int rounds = 10;
  std::array<TurnPlan, kMaxPlayers + 1> turn{};  // per player
};

// What the screen showed during one turn.
struct TurnSeen {
  int player = 0;  // as the ready prompt shows it
  int round = 0;   // as the title bar shows it
  Text word;
  LetterGrid letters;
  std::map<std::string, ScreenCells> at;  // moment -> the screen then
};

// What a whole game left behind. The tests assert script_done and the number of turns first,
// because after a stalled script `turns` may be too short for the indexing that follows.
struct GameSeen {
  std::vector<TurnSeen> turns;
  ScreenCells results{};
  std::array<int, kMaxPlayers + 1> score{};
  int beeps = 0;
  bool script_done = false;
};

// A number shown in `count` cells.
int NumberAt(const ScreenCells& cells, int row, int col, int count) {
  return std::stoi(CellsText(cells, row, col, count));
}

// Plays the game of `plan` on a fresh virtual console. `words` are the words
// to type as right answers, turn by turn; without them a wrong word of the
// same length is typed, which keeps every turn's timing.
GameSeen PlayScripted(const GamePlan& plan, const std::vector<Text>& words = {}) {
  VirtualConsole vc;
  Game = GameState{};
  Game.PlayerCount = plan.players;
  Game.RoundCount = plan.rounds;
  GameSeen seen;
  auto& t = vc.terminal;
  // Makes an action that files the screen under `moment` for the latest turn. The turn is looked
  // up when the action runs, because seen.turns is still empty while the script is being queued.
  // The name is captured by value, as the parameter is gone by then.
  const auto keep = [&](const std::string& moment) {
    return [&seen, &t, moment] { seen.turns.back().at[moment] = t.Shown(); };
  };
  for (int turn = 0; turn < plan.players * plan.rounds; ++turn) {
    // With four players, turn 5 gives 5 % 4 + 1 = 2: the second player, in round 2.
    const TurnPlan& p = plan.turn[turn % plan.players + 1];
    const Text right = turn < static_cast<int>(words.size()) ? words[turn] : "XXXXXXXXXXXX";
    // Opens the turn's entry, so it has to come before the steps that use keep. The word and its
    // path are copied out of the globals here because the next turn overwrites them.
    t.When(
        RowShowing(22, "Druk op een toets"),
        [&seen, &t] {
          TurnSeen s;
          s.player = NumberAt(t.Shown(), 22, 18, 1);
          s.round = NumberAt(t.Shown(), 2, 39, 3);
          s.word = Words.CurrentWord;
          s.letters = Letters;
          s.at["ready"] = t.Shown();
          seen.turns.push_back(s);
        },
        " ");
    if (p.claim_after == 0) {
      t.When(
          RowShowing(22, "Druk op de spatiebalk"), [] {}, " ");
    } else if (p.claim_after < kWordNotClaimed) {
      const int k = p.claim_after;
      // Waits until letter k blinks, attribute 0xf0. Its cell is looked up in Letters each time
      // the condition is tested, because this turn's path does not exist yet when the step is
      // queued.
      t.When(
          [k](const ScreenCells& cells) {
            return cells[CellIndex(ScreenRowOf(Letters.PathRow[k]),
                                   ScreenColOf(Letters.PathCol[k]))]
                       .attr == 0xf0;
          },
          [] {}, " ");
    }
    if (p.claim_after < kWordNotClaimed) {
      const auto prompt = RowShowing(22, "Toets uw antwoord in");
      switch (p.reply) {
        case Reply::kRight:
          t.When(prompt, keep("answer"), right + "\r");
          break;
        case Reply::kWrong:
          t.When(prompt, keep("answer"), "QQQQQQQQQQQQ\r");
          break;
        case Reply::kNone:
          t.When(prompt, keep("answer")).When(RowShowing(22, "Uw tijd is om"), keep("time up"));
          break;
        case Reply::kElevenThenRight:
          // Eleven letters are one short of a word. The second wait asks for a blank field of
          // twelve cells, a visible cursor and the prompt together, so the right word is typed
          // when the editor is open for a new try.
          t.When(prompt, keep("answer"), "abcdefghijk\r")
              .When(
                  [&t](const ScreenCells& cells) {
                    return t.ShownCursorVisible() &&
                           CellsText(cells, 18, 18, 12) == std::string(12, ' ') &&
                           CellsText(cells, 22, 27, 4) == "Toet";
                  },
                  keep("refused"), right + "\r");
          break;
      }
    }
    t.When(RowShowing(22, "De oplossing is"), keep("solution"));
    // Either ending is accepted: "U verdient" follows a claimed word, right or wrong, and "niet
    // geraden" a turn without a claim.
    t.When(
        [](const ScreenCells& cells) {
          const std::string message = RowUtf8(cells, 22);
          return message.find("U verdient") != std::string::npos ||
                 message.find("niet geraden") != std::string::npos;
        },
        keep("verdict"));
    // The answer box is gone before the next turn.
    t.When(
        [](const ScreenCells& cells) {
          return CellsText(cells, 18, 15, 20) == std::string(20, ' ') &&
                 RowUtf8(cells, 22).find("oplossing") == std::string::npos;
        },
        keep("cleared"));
  }
  t.When(
      RowShowing(12, "UITSLAG"), [&seen, &t] { seen.results = t.Shown(); }, "x");
  PlayGame();
  seen.script_done = t.ScriptDone();
  for (int p = 1; p <= plan.players; ++p) seen.score[p] = Game.Score[p];
  seen.beeps = Beeps(vc.sink);
  return seen;
}

// The words a game draws: the virtual clock makes them the same in every run.
std::vector<Text> WordsOf(const GameSeen& seen) {
  std::vector<Text> words;
  for (const TurnSeen& turn : seen.turns) words.push_back(turn.word);
  return words;
}

// Plays `plan` twice, the second time with the right words; returns that run.
GameSeen PlayWithRightWords(const GamePlan& plan, double* wall_ms = nullptr) {
  // This run serves to learn the words. Its X's take as many keys as the right words, so the clock
  // reads the same at the draws of the second run. The time in wall_ms covers the second run
  // alone.
  const GameSeen first = PlayScripted(plan);
  const auto start = std::chrono::steady_clock::now();
  GameSeen second = PlayScripted(plan, WordsOf(first));
  if (wall_ms) {
    *wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  EXPECT_EQ(WordsOf(second), WordsOf(first)) << "a turn is reproduced from the clock";
  return second;
}

// The screen of one moment of a turn.
const ScreenCells& Moment(const TurnSeen& turn, const std::string& moment) {
  // Static because a reference to it is returned and must outlive the call. A missing moment is
  // recorded as a failure without ending the test, and the caller goes on with this default
  // screen.
  static const ScreenCells kNothing{};
  const auto it = turn.at.find(moment);
  if (it == turn.at.end()) {
    ADD_FAILURE() << "the screen was not seen at the moment: " << moment;
    return kNothing;
  }
  return it->second;
}

// The marks of letters 1..12: 'b' blinking, 's' steady, '.' not marked.
std::string Marks(const TurnSeen& turn, const std::string& moment) {
  const ScreenCells& cells = Moment(turn, moment);
  std::string marks;
  // Follows the path in word order, so character k - 1 of the result belongs to letter k wherever
  // it lies in the grid. The cell must also still hold that letter, which checks the grid against
  // the word. An attribute other than 0xf0 and 0x70 gives a dot.
  for (int k = 1; k <= kWordLength; ++k) {
    const int row = ScreenRowOf(turn.letters.PathRow[k]);
    const int col = ScreenColOf(turn.letters.PathCol[k]);
    const Cell cell = cells[CellIndex(row, col)];
    EXPECT_EQ(cell.code, turn.word[k - 1]);
    marks += cell.attr == 0xf0 ? 'b' : cell.attr == 0x70 ? 's' : '.';
  }
  return marks;
}

// Columns 27 to 70 of the message row. The width takes in the blanks after the text, so leftovers
// of a longer earlier message show up as a difference from the Padded text.
std::string Message(const TurnSeen& turn, const std::string& moment) {
  return CellsText(Moment(turn, moment), 22, 27, 44);
}

// A line of the score panel, as the layout places it.
std::string ScoreLine(int player, int points) {
  char line[24];
  std::snprintf(line, sizeof line, "Speler %d ....%3d", player, points);
  return line;
}

std::string Padded(std::string text, std::size_t width = 44) {
  text.resize(width, ' ');
  return text;
}

class Scenario : public testing::Test {
 protected:
  Scenario() {
    screens::FillPalette(false);
    LoadWordList();
  }
  ~Scenario() override { Game = GameState{}; }
};

TEST_F(Scenario, OnePlayerEveryAnswerRight) {
  double wall_ms = 0;
  const GameSeen seen = PlayWithRightWords({.players = 1, .rounds = 10, .turn = {}}, &wall_ms);
  std::cout << "[ measure ] a 10-round one-player game took " << wall_ms << " ms\n";
  ASSERT_TRUE(seen.script_done);
  ASSERT_EQ(seen.turns.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const TurnSeen& turn = seen.turns[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(turn.round, i + 1);
    EXPECT_EQ(CellsText(Moment(turn, "ready"), 22, 11, 58),
              "Speler 1 ...... Druk op een toets" + std::string(25, ' '));
    // Turn i starts with the points of i won turns: 36 when i is 3, and 108 when i is 9. The final
    // 120 appears on the results screen.
    EXPECT_EQ(CellsText(Moment(turn, "ready"), 8, 51, 16), ScoreLine(1, 12 * i));
    EXPECT_EQ(Marks(turn, "answer"), "............") << "the space bar before any mark";
    EXPECT_EQ(Message(turn, "solution"), Padded("De oplossing is ............"));
    EXPECT_EQ(Marks(turn, "verdict"), "ssssssssssss");
    EXPECT_EQ(Message(turn, "verdict"), Padded("GOED : U verdient 12 punten"));
  }
  EXPECT_EQ(seen.score[1], 120);
  EXPECT_TRUE(support::Shows(seen.results, ResultsPicture({" 1.  Speler 1 ........... 120"}),
                             screens::kTitleLegend));
  EXPECT_EQ(seen.beeps, 0);
}

TEST_F(Scenario, AThreeWordFilesWordsAreAllThatIsDrawn) {
  LoadWordList(ReadWordText("# three words\nzonnebloemen\nfietsenmaker\nĳzerwinkels\n").letters);
  const GameSeen seen = PlayWithRightWords({.players = 1, .rounds = 10, .turn = {}});
  // The standard list comes back before the first ASSERT, since a failing ASSERT leaves the
  // function and would keep the three words loaded.
  LoadWordList();
  ASSERT_TRUE(seen.script_done);
  ASSERT_EQ(seen.turns.size(), 10u);
  std::set<Text> drawn;
  for (const TurnSeen& turn : seen.turns) {
    SCOPED_TRACE(turn.round);
    drawn.insert(turn.word);
    // The grid's path spells the word; the typed word is right.
    EXPECT_EQ(Marks(turn, "verdict"), "ssssssssssss");
    EXPECT_EQ(Message(turn, "verdict"), Padded("GOED : U verdient 12 punten"));
  }
  // All three words must turn up within ten turns. The draws follow the virtual clock, so this
  // does not depend on luck.
  EXPECT_EQ(drawn, (std::set<Text>{"FIETSENMAKER", "IJZERWINKELS", "ZONNEBLOEMEN"}));
  EXPECT_EQ(seen.score[1], 120);
}

TEST_F(Scenario, FourPlayersInTurnOrder) {
  GamePlan plan{.players = 4, .rounds = 10, .turn = {}};
  // Player 3 claims at letter 2 and earns 12 - 2 = 10 points a round, 100 in ten rounds. Player 4
  // makes no claim, so the kNone there is not used. Players 1 and 4 both end at 0, which also
  // tests a tie: the lower player number is listed first.
  plan.turn[1] = {0, Reply::kWrong};
  plan.turn[2] = {0, Reply::kRight};
  plan.turn[3] = {2, Reply::kRight};
  plan.turn[4] = {kWordNotClaimed, Reply::kNone};
  double wall_ms = 0;
  const GameSeen seen = PlayWithRightWords(plan, &wall_ms);
  std::cout << "[ measure ] a 10-round four-player game took " << wall_ms << " ms\n";
  ASSERT_TRUE(seen.script_done);
  ASSERT_EQ(seen.turns.size(), 40u);
  const std::string verdict[] = {"", "FOUT : U verdient 0 punten", "GOED : U verdient 12 punten",
                                 "GOED : U verdient 10 punten", "U heeft het woord niet geraden."};
  const std::string marks[] = {"", "ssssssssssss", "ssssssssssss", "ssssssssssss", "ssssssssssss"};
  for (int i = 0; i < 40; ++i) {
    const TurnSeen& turn = seen.turns[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(turn.player, i % 4 + 1);
    EXPECT_EQ(turn.round, i / 4 + 1);
    EXPECT_EQ(CellsText(Moment(turn, "ready"), 12, 49, 20), "╚" + Repeat("═", 18) + "╝");
    EXPECT_EQ(Message(turn, "verdict"), Padded(verdict[turn.player]));
    EXPECT_EQ(Marks(turn, "verdict"), marks[turn.player]);
  }
  EXPECT_EQ(Marks(seen.turns[2], "answer"), "sb..........") << "player 3 claims at letter 2";
  EXPECT_EQ(Message(seen.turns[2], "solution"),
            Padded("De oplossing is " + seen.turns[2].word.substr(0, 2) + ".........."));
  EXPECT_EQ((std::array<int, 5>{0, seen.score[1], seen.score[2], seen.score[3], seen.score[4]}),
            (std::array<int, 5>{0, 0, 120, 100, 0}));
  EXPECT_TRUE(support::Shows(
      seen.results,
      ResultsPicture({" 1.  Speler 2 ........... 120", " 2.  Speler 3 ........... 100",
                      " 3.  Speler 1 ...........   0", " 4.  Speler 4 ...........   0"}),
      screens::kTitleLegend));
}

// One-turn games for the ways a turn can go.
TEST_F(Scenario, OneTurnGames) {
  // In the messages %w stands for the turn's word and %5 for its first five letters; both are
  // filled in after the game, when the word is known. A right answer claimed at mark n earns 12 -
  // n points: 0 gives 12, and 11 gives 1 with the singular "punt".
  const struct {
    const char* what;
    TurnPlan turn;
    std::map<std::string, std::string> messages;  // moment -> message line from column 27
    std::map<std::string, std::string> marks;     // moment -> marks
    int score, beeps;
    const char* result;  // the line of the results
  } cases[] = {
      {"a space bar during the lead-in",
       {0, Reply::kRight},
       {{"answer", "Toets uw antwoord in"}, {"verdict", "GOED : U verdient 12 punten"}},
       {{"answer", "............"}},
       12,
       0,
       " 1.  Speler 1 ...........  12"},
      {"no space bar",
       {kWordNotClaimed, Reply::kNone},
       {{"solution", "De oplossing is %w"}, {"verdict", "U heeft het woord niet geraden."}},
       {{"solution", "ssssssssssss"}, {"verdict", "ssssssssssss"}},
       0,
       0,
       " 1.  Speler 1 ...........   0"},
      {"a time-out",
       {1, Reply::kNone},
       {{"time up", "Uw tijd is om !!!!!"}, {"verdict", "FOUT : U verdient 0 punten"}},
       {{"time up", "b..........."}, {"verdict", "ssssssssssss"}},
       0,
       0,
       " 1.  Speler 1 ...........   0"},
      {"a wrong answer",
       {5, Reply::kWrong},
       {{"solution", "De oplossing is %5......."}, {"verdict", "FOUT : U verdient 0 punten"}},
       {{"answer", "ssssb......."}, {"solution", "ssssb......."}},
       0,
       0,
       " 1.  Speler 1 ...........   0"},
      {"a refused eleven-letter answer",
       {11, Reply::kElevenThenRight},
       {{"refused", "Toets uw antwoord in"}, {"verdict", "GOED : U verdient 1 punt"}},
       {{"refused", "ssssssssssb."}},
       1,
       1,
       " 1.  Speler 1 ...........   1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GamePlan plan{.players = 1, .rounds = 1, .turn = {}};
    plan.turn[1] = c.turn;
    const GameSeen seen = PlayWithRightWords(plan);
    ASSERT_TRUE(seen.script_done);
    ASSERT_EQ(seen.turns.size(), 1u);
    const TurnSeen& turn = seen.turns[0];
    for (const auto& [moment, expected] : c.messages) {
      std::string text = expected;
      if (const auto w = text.find("%w"); w != std::string::npos) text.replace(w, 2, turn.word);
      if (const auto k = text.find("%5"); k != std::string::npos)
        text.replace(k, 2, turn.word.substr(0, 5));
      EXPECT_EQ(Message(turn, moment), Padded(text)) << moment;
    }
    for (const auto& [moment, expected] : c.marks)
      EXPECT_EQ(Marks(turn, moment), expected) << moment;
    EXPECT_EQ(seen.score[1], c.score);
    EXPECT_EQ(seen.beeps, c.beeps);
    // The answer box covered rows 17 to 19, columns 15 to 34. Whole cells are compared, so blanks
    // left in the box's own color would fail too.
    const ScreenCells& cleared = Moment(turn, "cleared");
    for (int row = 17; row <= 19; ++row) {
      for (int col = 15; col <= 34; ++col)
        EXPECT_EQ(cleared[CellIndex(row, col)], (Cell{' ', 0x0f}));
    }
    EXPECT_TRUE(support::Shows(seen.results, ResultsPicture({c.result}), screens::kTitleLegend));
  }
}

}  // namespace
}  // namespace game
