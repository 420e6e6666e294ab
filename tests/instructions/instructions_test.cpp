// The instructions pager: its bars, its pages and its keys.
#include "instructions/instructions.hpp"

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"
#include "tests/support/screen_checks.hpp"

namespace instructions {
namespace {

using namespace console;
using support::Beeps;

class Pager : public testing::Test {
 protected:
  Pager() { screens::FillPalette(false); }

  std::string Row(int row) const { return RowUtf8(vc.terminal.Shown(), row); }

  VirtualConsole vc;
};

TEST_F(Pager, BarsAndFirstPage) {
  vc.terminal.TypeWhenShown("DEELNEMERS", key::kEsc);
  ShowInstructions();
  const ScreenCells& shown = vc.terminal.Shown();
  EXPECT_EQ(Row(3).substr(3 * 4, 71), " INSTRUKTIES LETTERVLOED" + std::string(47, ' '));
  EXPECT_EQ(Row(22).substr(3 * 4, 71),
            " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ");
  for (int col = 5; col <= 75; ++col) {
    EXPECT_EQ(shown[CellIndex(3, col)].attr, 0x2f);
    EXPECT_EQ(shown[CellIndex(22, col)].attr, 0x2f);
    EXPECT_EQ(shown[CellIndex(12, col)].attr, 0x1f);
  }
  EXPECT_EQ(Row(6).substr(3 * 4 + 1, 25), "DEELNEMERS : 1, 2, 3 of 4");
  EXPECT_EQ(Row(9).substr(3 * 4 + 14, 52), "van 12 letters raden, dat in een diagram van 4 bij 4");
  EXPECT_EQ(Row(18).substr(3 * 4 + 14, 31), "gemaakt, in de juiste volgorde.");
  EXPECT_EQ(Beeps(vc.sink), 0);
}

TEST_F(Pager, PageKeysAndRefusals) {
  auto& t = vc.terminal;
  t.TypeWhenShown("DEELNEMERS", key::kPgUp)  // page 1: refused
      .TypeNow(key::kEnter)
      .TypeNow(" ")
      .TypeNow(key::kUp)
      .TypeNow("a")
      .TypeNow(key::kPgDn)
      .TypeWhenShown("U moet zo snel", key::kPgDn)
      .TypeWhenShown("BEDIENING COMPUTER:", key::kPgDn)  // page 3: refused
      .TypeNow(key::kPgUp)
      .TypeWhenShown("U moet zo snel", key::kEsc);
  ShowInstructions();
  EXPECT_EQ(Beeps(vc.sink), 6);
  EXPECT_TRUE(t.ScriptDone());
  // Page 2 replaced page 3 completely.
  EXPECT_FALSE(ScreenShows(t.Shown(), "BEDIENING"));
  EXPECT_FALSE(ScreenShows(t.Shown(), "plezier"));
  EXPECT_EQ(Row(17).substr(3 * 4 + 14, 23), "punten heeft verzameld.");
}

TEST_F(Pager, KeysTypedBeforeThePageAreDiscarded) {
  // PgDn and Esc typed before the pager draws never reach it.
  vc.terminal.TypeNow(key::kPgDn + key::kEsc).TypeAfter(1s, key::kEsc);
  ShowInstructions();
  EXPECT_TRUE(ScreenShows(vc.terminal.Shown(), "DEELNEMERS"));
  EXPECT_GE(vc.clock.Now(), 12h + 1s);
}

TEST_F(Pager, ReopensOnPageOneAndWritesOnlyInsideTheFrame) {
  vc.terminal.TypeWhenShown("DEELNEMERS", key::kPgDn).TypeWhenShown("U moet zo snel", key::kEsc);
  ShowInstructions();
  vc.terminal.TypeWhenShown("DEELNEMERS", key::kEsc);
  ShowInstructions();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inside = row >= 3 && row <= 22 && col >= 5 && col <= 75;
      const bool frame = row <= 24 && col <= 79;
      if (!inside && !frame) {
        ASSERT_EQ(vc.terminal.Shown()[CellIndex(row, col)].attr, 0x0f);
      }
    }
  }
}

}  // namespace
}  // namespace instructions
