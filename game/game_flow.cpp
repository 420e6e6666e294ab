// The player-count question and the rounds of one game.
#include "console/console.hpp"
#include "game/answer_entry.hpp"
#include "game/evaluation.hpp"
#include "game/game.hpp"
#include "game/game_screen.hpp"
#include "game/letter_grid.hpp"
#include "game/results.hpp"
#include "game/turn.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"

namespace game {
namespace {

using namespace console;

bool IsPlayerCountKey(const Text& key) {
  return key.size() == 1 && key[0] >= '1' && key[0] <= '0' + kMaxPlayers;
}

void PlayOneTurn() {
  Reseed(Seconds());
  if (++Game.CurrentPlayer > Game.PlayerCount) Game.CurrentPlayer = 1;
  Game.AnswerCorrect = 0;
  GeneratePath();
  ChooseWord();
  PlayTurn();
  if (Game.TurnResult != kWordNotClaimed) EnterAnswer();
  EvaluateAnswer();
  if (Game.CurrentPlayer == Game.PlayerCount) ++Game.CurrentRound;
}

}  // namespace

bool AskPlayerCount() {
  screens::UsePalette(1);
  for (int row = 11; row <= 22; ++row) {
    PrintAt(row, 5, Blanks(71));
  }
  static const Text kChoices[kMaxPlayers] = {"1. 1 Speler", "2. 2 Spelers", "3. 3 Spelers",
                                             "4. 4 Spelers"};
  for (int i = 0; i < kMaxPlayers; ++i) {
    MoveCursor(14 + i, 35, false);
    PrintText(kChoices[i]);
    NewLine();
  }
  PrintAt(20, 30, "Kies het aantal spelers");
  screens::DiscardWaitingKeys();
  Text key;
  while (!IsPlayerCountKey(key)) {
    key = ReadKey();
    if (key == key::kEsc) return false;
    if (!key.empty() && !IsPlayerCountKey(key)) {
      screens::Beep();
      key.clear();
    }
  }
  Game.PlayerCount = ValueOf(key);
  return true;
}

void PlayGame() {
  SetColor(15, 0);
  ClearScreen();
  for (int p = 1; p <= Game.PlayerCount; ++p) Game.Score[p] = 0;
  Game.CurrentPlayer = 0;
  Game.CurrentRound = 1;
  while (Game.CurrentRound <= Game.RoundCount) PlayOneTurn();
  ShowResults();
}

}  // namespace game
