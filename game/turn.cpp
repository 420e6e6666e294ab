/*
 * Runs one turn: the player is called to the keyboard, the grid is drawn, and the word's cells are
 * marked one by one while the keys are watched. The turn ends at the space bar or when the count
 * reaches kWordNotClaimed. Its outcome is left in the shared Game state, where LettersShown drives
 * the marking and becomes the result.
 */
#include "game/turn.hpp"

#include "console/console.hpp"
#include "game/abort_dialog.hpp"
#include "game/game_screen.hpp"
#include "game/game_state.hpp"
#include "game/letter_grid.hpp"
#include "game/tone_figures.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;

constexpr int kClockChangesPerLetter = 3;

void ShowPlayerMessage(const Text& text) {
  screens::UsePalette(4);
  screens::PrintAt(kMessageRow, 11, "Speler");
  PrintNumber(Game.CurrentPlayer);
  PrintText(text);
}

}  // namespace

void MarkLetter(int k, int fore, int back) {
  SetColor(fore, back);
  // Starts one column to the left, since the mark is the letter with a blank on either side.
  screens::PrintAt(ScreenRowOf(Letters.PathRow[k]), ScreenColOf(Letters.PathCol[k]) - 1,
                   " " + MidPart(Words.CurrentWord, k, 1) + " ");
}

void AwaitPlayerReady() {
  LookForEsc();
  for (int i = 0; i < 3; ++i) {
    Tone(1500, 0.7);
    Tone(30000, 0.7);  // above hearing: the gap between the three tones
  }
  ShowPlayerMessage("...... Druk op een toets                         ");
  console::DiscardWaitingKeys();
  Text key;
  // Esc opens the abort dialog; if that returns, the wait for another key goes on.
  while (key.empty() || key == key::kEsc) {
    key = ReadKey();
    if (key == key::kEsc) ConfirmAbort();
  }
  ShowPlayerMessage("...... Druk op de spatiebalk als U het woord weet");
}

bool WatchKeys(Text remembered) {
  for (int changes = kClockChangesPerLetter; changes > 0; --changes) {
    // The keys are polled for as long as the clock text stays the same; each new text uses up one
    // of the changes.
    while (ClockText() == remembered) {
      // Until the last of these changes only a key can show anything.
      QuietForClockChanges(changes);
      const Text key = ReadKey();
      if (key == key::kSpace) {
        // With four letters marked the result is 4; before the first mark it is 0.
        Game.TurnResult = Game.LettersShown;
        Tone(1000, 5);
        return true;
      }
      if (key == key::kEsc) {
        ConfirmAbort();
      } else if (!key.empty()) {
        screens::Beep();
      }
    }
    remembered = ClockText();
  }
  return false;
}

void PlayTurn() {
  Game.TurnResult = 0;
  DrawGameScreen();
  AwaitPlayerReady();
  DrawGridLetters();
  console::DiscardWaitingKeys();
  Game.LettersShown = 0;
  if (WatchKeys(ClockText())) return;
  for (;;) {
    // Taken before the drawing and the tone, so that a clock change during them still counts
    // towards this letter's wait.
    const Text remembered = ClockText();
    ++Game.LettersShown;
    // The letter before loses its blinking mark, also when the turn then ends unclaimed.
    if (Game.LettersShown >= 2) MarkLetter(Game.LettersShown - 1, kSteadyMarkFore, kMarkBack);
    if (Game.LettersShown == kWordNotClaimed) {
      Game.TurnResult = kWordNotClaimed;
      PlayFigure(kFallingFigure, 1.5);
      return;
    }
    Tone(300, 0.5);
    MarkLetter(Game.LettersShown, kBlinkingMarkFore, kMarkBack);
    if (WatchKeys(remembered)) return;
  }
}

}  // namespace game
