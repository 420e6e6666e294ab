// The results screen and its key wait.
#include "game/results.hpp"

#include <gtest/gtest.h>

#include "game/game_screen.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/game_pictures.hpp"

namespace game {
namespace {

using namespace std::chrono_literals;

// The live screen, not the frame last shown, holds `text` at (row, col).
bool LiveScreenHolds(int row, int col, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ScreenChar(row, col + static_cast<int>(i)) != static_cast<unsigned char>(text[i]))
      return false;
  }
  return true;
}

class Results : public GameTest {};

// The virtual terminal hands keys over only when the program looks at the
// keyboard, so a key pressed while the screen is drawn is one that is waiting
// at the first look after the drawing.
TEST_F(Results, KeysPressedWhileTheScreenIsDrawnAreDiscarded) {
  using namespace key;
  const struct {
    const char* what;
    std::vector<Text> keys;
  } cases[] = {
      {"a letter", {"x"}},
      {"Esc", {kEsc}},
      {"Enter and the space bar", {kEnter, kSpace}},
      {"an extended key", {F(1)}},
      {"a burst", {"a", "b", "c", "d", "e", "f", "g", "h"}},
  };
  Game.PlayerCount = 2;
  Game.Score[1] = 7;
  Game.Score[2] = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last turn's screen, which the results replace.
    SetColor(15, 0);
    ClearScreen();
    DrawGameScreen();
    auto& t = vc.terminal;
    const auto drawn = [](const ScreenCells&) {
      return LiveScreenHolds(12, 37, "UITSLAG") && LiveScreenHolds(21, 32, "Druk op een toets");
    };
    t.When(drawn, [] {});
    for (const Text& k : c.keys) t.TypeNow(k);
    const Nanos later = vc.clock.Now() + 5s;
    ScreenCells shown{};
    t.At(
        later, [&] { shown = t.Shown(); }, "y");
    ShowResults();
    EXPECT_TRUE(t.ScriptDone());
    EXPECT_GE(vc.clock.Now(), later) << "only the later key ends the results";
    EXPECT_TRUE(support::Shows(
        shown, ResultsPicture({" 1.  Speler 2 ...........  30", " 2.  Speler 1 ...........   7"}),
        screens::kTitleLegend));
    EXPECT_EQ(Beeps(vc.sink), 0);
  }
}

}  // namespace
}  // namespace game
