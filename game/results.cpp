/*
 * Ranks the players by their points and prints the ranking over the title screen, then holds it
 * there until a key comes. The scores and the number of players come from the shared Game state,
 * which is only read here.
 */
#include "game/results.hpp"

#include <utility>

#include "console/console.hpp"
#include "game/game_screen.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"
#include "screens/title_screen.hpp"

namespace game {

using namespace console;

// Index 0 is unused throughout: `score` must reach index `count`, and `count` may not pass
// kMaxPlayers.
Ranking RankPlayers(std::span<const std::int16_t> score, int count) {
  Ranking ranking;
  for (int p = 1; p <= count; ++p) {
    ranking.RankPlayer[p] = p;
    ranking.RankPoints[p] = score[p];
  }
  for (int i = 1; i <= count; ++i) {
    for (int j = i + 1; j <= count; ++j) {
      // Players with equal points may still change order: 5, 5, 9 gives players 3, 2, 1, as
      // swapping the first with the third puts player 1 last.
      if (ranking.RankPoints[i] < ranking.RankPoints[j]) {
        std::swap(ranking.RankPlayer[i], ranking.RankPlayer[j]);
        std::swap(ranking.RankPoints[i], ranking.RankPoints[j]);
      }
    }
  }
  return ranking;
}

void ShowResults() {
  static const Text kPlayerLabel[kMaxPlayers + 1] = {
      "",
      "Speler 1 ...........",
      "Speler 2 ...........",
      "Speler 3 ...........",
      "Speler 4 ...........",
  };
  screens::DrawTitleScreen();
  const Ranking ranking = RankPlayers(Game.Score, Game.PlayerCount);
  screens::UsePalette(1);
  screens::PrintAt(12, 37, "UITSLAG");
  NewLine();
  for (int r = 1; r <= Game.PlayerCount; ++r) {
    MoveCursor(14 + r, 26, false);
    PrintFormatted("##", r);
    PrintText(".");
    screens::PrintAt(14 + r, 31, kPlayerLabel[ranking.RankPlayer[r]]);
    MoveCursor(14 + r, 51, false);
    PrintFormatted("####", ranking.RankPoints[r]);
  }
  screens::PrintAt(21, 32, "Druk op een toets");
  NewLine();
  // A key pressed before the list was up must not dismiss it.
  console::DiscardWaitingKeys();
  while (ReadKey().empty()) {
  }
}

}  // namespace game
