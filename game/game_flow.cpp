// The player-count question and the rounds of one game.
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
  return key.size() == 1 && key[0] >= '1' && key[0] <= '0' + kMaxPlayers;
}

void PlayOneTurn() {
  ReseedTurn(Game.Code, ++Game.TurnNumber);
  if (++Game.CurrentPlayer > Game.PlayerCount) Game.CurrentPlayer = 1;
  Game.AnswerCorrect = false;
  GeneratePath();
  ChooseWord();
  PlayTurn();
  if (Game.TurnResult != kWordNotClaimed) EnterAnswer();
  const int score_before = Game.Score[Game.CurrentPlayer];
  EvaluateAnswer();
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
  if (key == key::kEsc) return false;
  Game.PlayerCount = ValueOf(key);
  return true;
}

void PlayGame() {
  SetColor(15, 0);
  ClearScreen();
  for (int p = 1; p <= Game.PlayerCount; ++p) Game.Score[p] = 0;
  for (std::vector<int>& points : Game.PointsByTurn) points.clear();
  Game.CurrentPlayer = 0;
  Game.CurrentRound = 1;
  Game.TurnNumber = 0;
  while (Game.CurrentRound <= Game.RoundCount) PlayOneTurn();
  ShowResults();
}

}  // namespace game
