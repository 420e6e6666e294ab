/*
 * Closes a turn: EvaluateAnswer shows the solution, marks what is left of the path, gives the
 * verdict and adds the points to the current player's score. It works on Game.TurnResult,
 * LettersShown and Answer as the turn and the answer entry left them.
 */
#include "game/evaluation.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "game/abort_dialog.hpp"
#include "game/game_screen.hpp"
#include "game/game_state.hpp"
#include "game/tone_figures.hpp"
#include "game/turn.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;

constexpr int kLastSolutionCol = 54;  // letter k of the solution is in column 42 + k

void ShowSolution() {
  screens::UsePalette(4);
  ShowMessage("De oplossing is ");
  // LettersShown is 13 once all marks have stood, hence the cap at 12.
  for (int k = 1; k <= std::min(Game.LettersShown, kWordLength); ++k) {
    PrintText(MidPart(Words.CurrentWord, k, 1));
  }
  while (CursorCol() <= kLastSolutionCol) PrintText(".");
  // Text to column 42, letters and dots to 54, then these blanks to 70: 44 columns that cover an
  // older message.
  PrintText(Blanks(16));
}

// Marks the letters not yet shown, one a second, and makes the last mark steady.
void ShowRestOfWord() {
  // Each pass steadies mark j - 1, then sets mark j blinking. From LettersShown 5, letters 6 to 12
  // are added; pass 13 only steadies the twelfth.
  for (int j = Game.LettersShown; j <= kWordNotClaimed; ++j) {
    LookForEsc();
    if (Game.TurnResult != kWordNotClaimed && j >= 2) {
      MarkLetter(j - 1, kSteadyMarkFore, kMarkBack);
    }
    if (j > Game.LettersShown && j < kWordNotClaimed) {
      Tone(300, 0.5);
      MarkLetter(j, kBlinkingMarkFore, kMarkBack);
      screens::UsePalette(4);
      screens::PrintAt(kMessageRow, j + 42, MidPart(Words.CurrentWord, j, 1));
      Pause(1);
    }
  }
}

void ShowVerdict() {
  screens::UsePalette(4);
  if (Game.TurnResult == kWordNotClaimed) {
    ShowMessage("U heeft het woord niet geraden.             ");
    return;
  }
  Game.AnswerCorrect = Game.Answer == Words.CurrentWord;
  PlayFigure(Game.AnswerCorrect ? kRisingFigure : kFallingFigure, 1.5);
  ShowMessage(Game.AnswerCorrect ? "GOED : " : "FOUT : ");
  // A right answer after 3 marks earns 9, after 12 marks 0. The unclaimed 13 would give -1 but has
  // returned above.
  const int points = TurnPoints(Game.TurnResult, Game.AnswerCorrect);
  screens::PrintAt(kMessageRow, 34, PointsText(points));
  Game.Score[Game.CurrentPlayer] =
      static_cast<std::int16_t>(Game.Score[Game.CurrentPlayer] + points);
}

void RemoveAnswerBox() {
  SetColor(15, 0);
  for (int row = 17; row <= 19; ++row) {
    screens::PrintAt(row, 15, Blanks(20));
  }
}

}  // namespace

int TurnPoints(int turn_result, bool correct) {
  return correct ? kWordLength - turn_result : 0;
}

Text PointsText(int points) {
  // Both endings fill 18 columns.
  return "U verdient" + NumberText(points) + "punt" +
         (points != 1 ? "en" + Blanks(16) : Blanks(18));
}

void EvaluateAnswer() {
  ShowSolution();
  Pause(Game.TurnResult == kWordNotClaimed ? 4 : 1);
  ShowRestOfWord();
  ShowVerdict();
  LookForEsc();
  Pause(2);
  LookForEsc();
  RemoveAnswerBox();
  DrawScoreLines();
  Pause(2);
  LookForEsc();
}

}  // namespace game
