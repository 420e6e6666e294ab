#include "game/answer_entry.hpp"

#include "console/console.hpp"
#include "game/abort_dialog.hpp"
#include "game/answer_clock.hpp"
#include "game/game_screen.hpp"
#include "game/game_state.hpp"
#include "game/line_editor.hpp"
#include "game/word_list.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"

namespace game {
namespace {

using namespace console;
using namespace console::literals;

constexpr int kFieldCol = 18;

// Attempts until one is valid or the time runs out; the clock runs only here.
void TakeAttempts() {
  const ArmedAnswerClock armed;
  bool valid = false;
  while (!valid && !Game.TimeUp) {
    MoveCursor(kAnswerRow, kFieldCol, false);
    EditLine(Game.Answer, kWordLength, "");
    TrimTrailingBlanks(Game.Answer);
    if (!Game.TimeUp) {
      valid = IsTwelveCapitals(Game.Answer);
      if (!valid) screens::Beep();
    }
    // Esc here stops the clock for good: after N the player types untimed.
    LookForEsc(StopAnswerClock);
  }
}

}  // namespace

void EnterAnswer() {
  screens::UsePalette(4);
  screens::PrintAt(kAnswerRow - 1, 15, "╔════════════════╗"_cp);
  screens::PrintAt(kAnswerRow, 15, "║                ║"_cp);
  screens::PrintAt(kAnswerRow + 1, 15, "╚════════════════╝"_cp);
  ShowMessage("Toets uw antwoord in" + Blanks(24));
  Game.TimeUp = false;
  TakeAttempts();
  if (Game.TimeUp) {
    screens::UsePalette(4);
    ShowMessage("Uw tijd is om !!!!!" + Blanks(25));
    Game.Answer.clear();
    Pause(3);
    LookForEsc();
  }
  screens::UsePalette(4);
  ShowMessage(Blanks(44));
  Pause(1);
}

}  // namespace game
