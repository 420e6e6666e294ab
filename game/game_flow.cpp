// The player-count question and the rounds of one game.
#include <numeric>

#include "console/console.hpp"
#include "game/answer_entry.hpp"
#include "game/evaluation.hpp"
#include "game/game.hpp"
#include "game/game_screen.hpp"
#include "game/letter_grid.hpp"
#include "game/results.hpp"
#include "game/turn.hpp"
#include "game/turn_draws.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;

bool IsPlayerCountKey(const Text& key) {
  // The size test comes first, so an empty key is never indexed.
  return key.size() == 1 && key[0] >= '1' && key[0] <= '0' + kMaxPlayers;
}

void PlayOneTurn() {
  // Reseeding comes before the path is drawn, so that a turn's draws depend on its own seed and
  // not on the turns before it.
  ReseedTurn(Game.Code, ++Game.TurnNumber);
  if (++Game.CurrentPlayer > Game.PlayerCount) Game.CurrentPlayer = 1;
  // An unclaimed word leaves ShowVerdict before it sets this, so last turn's value must not stay.
  Game.AnswerCorrect = false;
  GeneratePath();
  ChooseWord();
  PlayTurn();
  if (Game.TurnResult != kWordNotClaimed) EnterAnswer();
  const int score_before = Game.Score[Game.CurrentPlayer];
  EvaluateAnswer();
  // EvaluateAnswer adds to Score itself; the difference is what this turn earned.
  Game.PointsByTurn[Game.CurrentPlayer].push_back(Game.Score[Game.CurrentPlayer] - score_before);
  if (Game.CurrentPlayer == Game.PlayerCount) ++Game.CurrentRound;
}

}  // namespace

bool AskPlayerCount() {
  screens::UsePalette(1);
  screens::BlankInnerArea(11, 22);
  static constexpr screens::PlacedLine kQuestion[] = {
      {14, 35, "1. 1 Speler", true},
      {15, 35, "2. 2 Spelers", true},
      {16, 35, "3. 3 Spelers", true},
      {17, 35, "4. 4 Spelers", true},
      {20, 30, "Kies het aantal spelers", false},
  };
  screens::PrintLines(kQuestion);
  const Text key =
      screens::ChooseKey([](const Text& k) { return k == key::kEsc || IsPlayerCountKey(k); });
  // Esc leaves PlayerCount as it was. Past this line the key is a digit from 1 to 4.
  if (key == key::kEsc) return false;
  Game.PlayerCount = ValueOf(key);
  return true;
}

void PlayGame(const TurnStartHook& told) {
  // A new game is a resumed one at turn 1 with no points, which also sets the players' scores to
  // 0.
  ResumeGame(TurnStart{.player_count = Game.PlayerCount}, told);
}

void ResumeGame(const TurnStart& at, const TurnStartHook& told) {
  SetColor(15, 0);
  ClearScreen();
  Game.PlayerCount = at.player_count;
  Game.PointsByTurn = at.points;
  for (int p = 1; p <= Game.PlayerCount; ++p) {
    Game.Score[p] =
        static_cast<std::int16_t>(std::reduce(at.points[p].begin(), at.points[p].end()));
  }
  // As the turns played so far left them.
  const int played = at.turn - 1;
  Game.TurnNumber = played;
  // PlayOneTurn steps on before it plays, so this is the player who played last. With 3 players at
  // turn 6, played is 5 and this gives 2; player 3 is next.
  Game.CurrentPlayer = played == 0 ? 0 : (played - 1) % Game.PlayerCount + 1;
  Game.CurrentRound = at.Round();
  for (;;) {
    // Told before the end test, so the last call names the turn one past the last.
    if (told) told(TurnStart{Game.PlayerCount, Game.TurnNumber + 1, Game.PointsByTurn});
    if (Game.CurrentRound > Game.RoundCount) break;
    PlayOneTurn();
  }
  ShowResults();
}

bool IsReachable(const TurnStart& at, int round_count) {
  const int n = at.player_count;
  // The player count is checked first, as the divisions below need n of at least 1.
  if (n < 1 || n > kMaxPlayers || at.turn < 1 || at.turn > round_count * n + 1) return false;
  const int played = at.turn - 1;
  for (int p = 1; p <= kMaxPlayers; ++p) {
    // Full rounds plus one for those who have played in the current round: 5 turns by 3 players
    // make 2, 2 and 1.
    const int turns = p > n ? 0 : played / n + (p <= played % n ? 1 : 0);
    if (static_cast<int>(at.points[p].size()) != turns) return false;
    for (const int points : at.points[p]) {
      if (points < 0 || points > kWordLength) return false;
    }
  }
  return at.points[0].empty();
}

}  // namespace game
